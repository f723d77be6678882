#include "core/BlockLayout.h"

#include <algorithm>

void BlockLayout::clear(std::uint8_t* block) const
{
    std::fill_n(block, blockBytes(), std::uint8_t(0));
    if (!invert)
        return;
    const unsigned length = rowGroups() ? width : height;
    const unsigned lines = rowGroups() ? height : width;
    for (unsigned group = 0; group < groupsPerLine(); ++group) {
        const std::uint8_t bits = usedBits(std::min(8u, length - 8 * group));
        for (unsigned line = 0; line < lines; ++line)
            block[byteOfGroup(line, group)] = bits;
    }
}
