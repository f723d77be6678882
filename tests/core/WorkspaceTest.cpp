#include "core/BlockLayout.h"
#include "core/GlyphWorkspace.h"

#include <gtest/gtest.h>

TEST(GlyphWorkspace, StartsWithTheDefaults)
{
    GlyphWorkspace ws;
    EXPECT_EQ(ws.m_dotWidth, 128u);
    EXPECT_EQ(ws.m_dotHeight, 128u);
    EXPECT_EQ(ws.m_currentDots.size(), 2048u);
    EXPECT_EQ(ws.m_charCount, -1);
    EXPECT_TRUE(ws.m_textEmpty);
    EXPECT_EQ(ws.m_scanMode, ScanMode::Horizontal);
    EXPECT_EQ(ws.m_dataFormat, DataFormat::A51);
}
