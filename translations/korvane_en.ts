<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CBitmapPreviewDialog</name>
    <message>
        <source>位图文件 (*.bmp)</source>
        <translation>Bitmaps (*.bmp)</translation>
    </message>
    <message>
        <source>图标文件 (*.ico)</source>
        <translation>Icons (*.ico)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>所有图片 (%1)</source>
        <translation>All pictures (%1)</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>请先选择一个图片文件</source>
        <translation>Choose a picture file first</translation>
    </message>
</context>
<context>
    <name>CBitmapPreviewPanel</name>
    <message>
        <source>转换为点阵</source>
        <translation>Convert to Dots</translation>
    </message>
</context>
<context>
    <name>CCharsetDialog</name>
    <message>
        <source>字库生成</source>
        <translation>Character Library</translation>
    </message>
    <message>
        <source>字符集(&amp;S):</source>
        <translation>Character &amp;set:</translation>
    </message>
    <message>
        <source>至 U+</source>
        <translation>to U+</translation>
    </message>
    <message>
        <source>Unicode 范围(&amp;U):</source>
        <translation>&amp;Unicode range:</translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>字符列表文件(&amp;L):</source>
        <translation>Character &amp;list file:</translation>
    </message>
    <message>
        <source>源代码文件夹(&amp;D):</source>
        <translation>Source &amp;folder:</translation>
    </message>
    <message>
        <source>选择字体…</source>
        <translation>Choose…</translation>
    </message>
    <message>
        <source>字体(&amp;F):</source>
        <translation>F&amp;ont:</translation>
    </message>
    <message>
        <source>点阵 宽×高(&amp;W):</source>
        <translation>Dots &amp;W×H:</translation>
    </message>
    <message>
        <source>取模方式(&amp;M):</source>
        <translation>Scan &amp;order:</translation>
    </message>
    <message>
        <source>字节倒序(&amp;R)</source>
        <translation>&amp;Reverse bits</translation>
    </message>
    <message>
        <source>阴码(&amp;I)</source>
        <translation>&amp;Inverted</translation>
    </message>
    <message>
        <source>位序和极性:</source>
        <translation>Bit order and polarity:</translation>
    </message>
    <message>
        <source>A51 汇编 (.asm)</source>
        <translation>A51 assembler (.asm)</translation>
    </message>
    <message>
        <source>C51 数组 (.c)</source>
        <translation>C51 array (.c)</translation>
    </message>
    <message>
        <source>无 (只写 .bin 和 .h)</source>
        <translation>None (.bin and .h only)</translation>
    </message>
    <message>
        <source>文本格式(&amp;T):</source>
        <translation>&amp;Text form:</translation>
    </message>
    <message>
        <source>输出文件夹(&amp;O):</source>
        <translation>O&amp;utput folder:</translation>
    </message>
    <message>
        <source>文件名前缀(&amp;P):</source>
        <translation>File name &amp;prefix:</translation>
    </message>
    <message>
        <source>预览:</source>
        <translation>Preview:</translation>
    </message>
    <message>
        <source>生成(&amp;G)</source>
        <translation>&amp;Generate</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>源代码文件夹</source>
        <translation>Source Folder</translation>
    </message>
    <message>
        <source>字符列表文件</source>
        <translation>Character List File</translation>
    </message>
    <message>
        <source>文本文件 (*.txt);;所有文件 (*)</source>
        <translation>Text files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>输出文件夹</source>
        <translation>Output Folder</translation>
    </message>
    <message>
        <source>正在扫描源代码…</source>
        <translation>Scanning the sources…</translation>
    </message>
    <message>
        <source>正在读取字符列表文件…</source>
        <translation>Reading the character list file…</translation>
    </message>
    <message>
        <source>%1 个位置，其中 %2 个字符；每字 %3 字节，共 %4。</source>
        <translation>Places: %1, characters: %2; %3 bytes a character, %4 in all.</translation>
    </message>
    <message>
        <source>请填写文件名前缀(不含“/”)。</source>
        <translation>Enter a file name prefix (without “/”).</translation>
    </message>
    <message>
        <source>无法写入文件夹“%1”: %2</source>
        <translation>Cannot write to the folder “%1”: %2</translation>
    </message>
    <message>
        <source>正在生成…</source>
        <translation>Generating…</translation>
    </message>
    <message>
        <source>正在取消…</source>
        <translation>Cancelling…</translation>
    </message>
    <message>
        <source>正在写入文件…</source>
        <translation>Writing the files…</translation>
    </message>
    <message>
        <source>已取消，未写入任何文件。</source>
        <translation>Cancelled; no file was written.</translation>
    </message>
    <message>
        <source>生成失败，未写入任何文件。</source>
        <translation>Generation failed; no file was written.</translation>
    </message>
    <message>
        <source>文件夹“%1”的空间不足: 需要 %2，只有 %3 可用。</source>
        <translation>Not enough room in the folder “%1”: %2 needed, %3 free.</translation>
    </message>
    <message>
        <source>字库生成失败: %1</source>
        <translation>The character library was not made: %1</translation>
    </message>
    <message>
        <source>已生成。</source>
        <translation>Done.</translation>
    </message>
    <message>
        <source>请填写 Unicode 范围的起止码位(十六进制)。</source>
        <translation>Enter the first and last code points of the Unicode range (hexadecimal).</translation>
    </message>
    <message>
        <source>Unicode 范围的起止码位应为十六进制数，例如 4E00 和 9FA5。</source>
        <translation>The code points of the Unicode range are hexadecimal numbers, such as 4E00 and 9FA5.</translation>
    </message>
    <message>
        <source>Unicode 范围超出了最后一个码位 10FFFF。</source>
        <translation>The Unicode range goes beyond the last code point, 10FFFF.</translation>
    </message>
    <message>
        <source>Unicode 范围颠倒了: 终止码位在起始码位之前。</source>
        <translation>The Unicode range is reversed: its last code point comes before its first.</translation>
    </message>
    <message>
        <source>请选择字符列表文件。</source>
        <translation>Choose a character list file.</translation>
    </message>
    <message>
        <source>无法读取字符列表文件“%1”: %2</source>
        <translation>Cannot read the character list file “%1”: %2</translation>
    </message>
    <message>
        <source>“%1”是文件夹，不是字符列表文件。</source>
        <translation>“%1” is a folder, not a character list file.</translation>
    </message>
    <message>
        <source>“%1”不是普通文件，不能作为字符列表文件。</source>
        <translation>“%1” is not a regular file and cannot be a character list file.</translation>
    </message>
    <message>
        <source>字符列表文件“%1”超过 16 MiB。</source>
        <translation>The character list file “%1” is larger than 16 MiB.</translation>
    </message>
    <message>
        <source>字符列表文件“%1”不是 UTF-8 编码。</source>
        <translation>The character list file “%1” is not UTF-8.</translation>
    </message>
    <message>
        <source>字符列表文件“%1”中没有字符。</source>
        <translation>The character list file “%1” holds no characters.</translation>
    </message>
    <message>
        <source>源代码文件夹“%1”中没有含字符的字符串。</source>
        <translation>The source folder “%1” has no strings with characters.</translation>
    </message>
    <message>
        <source>无法扫描源代码: %1</source>
        <translation>Cannot scan the sources: %1</translation>
    </message>
    <message>
        <source>%1 字节</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>字库已生成。

字数: %1 个位置 (其中 %2 个字符)</source>
        <translation>The character library is made.

Places: %1 (characters: %2)</translation>
    </message>
    <message>
        <source>
    %1: %2 个</source>
        <translation>
    %1: %2</translation>
    </message>
    <message>
        <source>
缺字: %1 个</source>
        <translation>
Missing characters: %1</translation>
    </message>
    <message>
        <source> (已用其他字体画出): </source>
        <translation> (drawn from other fonts): </translation>
    </message>
    <message>
        <source> (空白): </source>
        <translation> (blank): </translation>
    </message>
    <message>
        <source>

文件:</source>
        <translation>

Files:</translation>
    </message>
    <message>
        <source>

用时: %1 秒</source>
        <translation>

Time: %1 s</translation>
    </message>
    <message>
        <source>GB2312 全部 (8178 个位置, 区位顺序)</source>
        <translation>GB2312, all (8178 places, in code order)</translation>
    </message>
    <message>
        <source>GB2312 汉字 (6768 个位置)</source>
        <translation>GB2312 hanzi (6768 places)</translation>
    </message>
    <message>
        <source>GBK (23940 个位置)</source>
        <translation>GBK (23940 places)</translation>
    </message>
    <message>
        <source>ASCII 可显示字符 (95 个)</source>
        <translation>ASCII printable (95)</translation>
    </message>
    <message>
        <source>Unicode 范围</source>
        <translation>Unicode range</translation>
    </message>
    <message>
        <source>字符列表文件 (UTF-8)</source>
        <translation>Character list file (UTF-8)</translation>
    </message>
    <message>
        <source>源代码文件夹 (字符串中的字符)</source>
        <translation>Source folder (characters in strings)</translation>
    </message>
    <message>
        <source>1 位 (点)</source>
        <translation>1 bit (dots)</translation>
    </message>
    <message>
        <source>%1 位 (%2 级灰度)</source>
        <translation>%1 bits (%2 grey levels)</translation>
    </message>
    <message>
        <source>每点位数(&amp;B):</source>
        <translation>&amp;Bits per pixel:</translation>
    </message>
    <message>
        <source>%1 个字符，按 Unicode 顺序写入一个文件；每字只存它的点所占的方框，连同步进和偏移；每点 %2 位。</source>
        <translation>%1 characters, written to one file in Unicode order; each glyph keeps only the box its pixels fill, with its advance and offsets; bits per pixel: %2.</translation>
    </message>
    <message>
        <source>压缩字库只能每点 1 位: 请选择每点 1 位, 或不压缩。</source>
        <translation>A compressed library holds 1 bit a pixel only: choose 1 bit a pixel, or do not compress.</translation>
    </message>
    <message>
        <source>输出格式(&amp;E):</source>
        <translation>Output for&amp;mat:</translation>
    </message>
</context>
<context>
    <name>CContainerView</name>
    <message>
        <source>                点阵数据生成区</source>
        <translation>                Dot Data</translation>
    </message>
    <message>
        <source>文字编辑区字体: %1</source>
        <translation>Text pane font: %1</translation>
    </message>
</context>
<context>
    <name>CCustomSizeDlg</name>
    <message>
        <source>自定义点阵大小</source>
        <translation>Custom Size</translation>
    </message>
    <message>
        <source>常用大小</source>
        <translation>Common sizes</translation>
    </message>
    <message>
        <source>常用(&amp;C):</source>
        <translation>&amp;Common:</translation>
    </message>
    <message>
        <source>宽(&amp;W):</source>
        <translation>&amp;Width:</translation>
    </message>
    <message>
        <source>高(&amp;H):</source>
        <translation>&amp;Height:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CFolderListView</name>
    <message>
        <source>第 %1 行第 %2 列: </source>
        <translation>Line %1, column %2: </translation>
    </message>
    <message>
        <source>数值“%1”超过 255</source>
        <translation>the value “%1” is over 255</translation>
    </message>
    <message>
        <source>无法识别“%1”</source>
        <translation>“%1” is not a byte</translation>
    </message>
    <message>
        <source>，点阵未改变。</source>
        <translation>; the dots are unchanged.</translation>
    </message>
    <message>
        <source>数据不足: 一个 %1×%2 的字需要 %3 个字节，只读到 %4 个，点阵未改变。</source>
        <translation>Not enough data: a %1×%2 character takes %3 bytes, only %4 were read; the dots are unchanged.</translation>
    </message>
    <message>
        <source>已应用到第 %1 个字</source>
        <translation>Applied to character %1</translation>
    </message>
    <message>
        <source>已应用到当前字; 尚未按当前点阵大小生成，批量数据中没有可写入此字的位置</source>
        <translation>Applied to the current character; nothing was generated at the present dot size, so batch data has no place for it</translation>
    </message>
    <message>
        <source>; 多余的 %1 个字节已忽略</source>
        <translation>; %1 extra bytes ignored</translation>
    </message>
    <message>
        <source>应用数据</source>
        <translation>Apply Data</translation>
    </message>
    <message>
        <source>点阵数据区</source>
        <translation>Data pane</translation>
    </message>
    <message>
        <source>数据为每点 %1 位, 当前为每点 %2 位 (格式 &gt; 每点位数), 点阵未改变。</source>
        <translation>The data are at %1 bits per pixel, the window at %2 (Format &gt; Bits per Pixel); the dots are unchanged.</translation>
    </message>
    <message>
        <source>无颜色格式</source>
        <translation>no colour format</translation>
    </message>
    <message>
        <source>数据的颜色格式为 %1, 当前的字为 %2, 点阵未改变。</source>
        <translation>The data&apos;s colour format is %1, the current character&apos;s is %2; the dots are unchanged.</translation>
    </message>
</context>
<context>
    <name>CFontFilesDialog</name>
    <message>
        <source>字体文件 (*.ttf *.otf *.ttc *.pcf *.pcf.gz *.bdf *.woff *.woff2)</source>
        <translation>Font files (*.ttf *.otf *.ttc *.pcf *.pcf.gz *.bdf *.woff *.woff2)</translation>
    </message>
    <message>
        <source>矢量字体</source>
        <translation>outline font</translation>
    </message>
    <message>
        <source>点阵字体 %1 px</source>
        <translation>bitmap font %1 px</translation>
    </message>
    <message>
        <source>字体文件</source>
        <translation>Font Files</translation>
    </message>
    <message>
        <source>每个字符取自列表中第一个含有它的字体; 都没有的字符为空白。</source>
        <translation>Each character comes from the first font in the list that has it; a character none has is blank.</translation>
    </message>
    <message>
        <source>添加(&amp;A)…</source>
        <translation>&amp;Add…</translation>
    </message>
    <message>
        <source>移除(&amp;R)</source>
        <translation>&amp;Remove</translation>
    </message>
    <message>
        <source>上移(&amp;U)</source>
        <translation>&amp;Up</translation>
    </message>
    <message>
        <source>下移(&amp;D)</source>
        <translation>&amp;Down</translation>
    </message>
    <message>
        <source>像素大小(&amp;P):</source>
        <translation>&amp;Pixel size:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>“%1”不是可用的字体文件。

%2</source>
        <translation>“%1” is not a usable font file.

%2</translation>
    </message>
    <message>
        <source>“%1”含有多个字体, 请选择:</source>
        <translation>“%1” holds several fonts; choose one:</translation>
    </message>
    <message>
        <source>“%1”是点阵字体, 没有 %2 px 的字形, 只有 %3 px。</source>
        <translation>“%1” is a bitmap font without %2 px glyphs; it has %3 px only.</translation>
    </message>
</context>
<context>
    <name>CFrameToolBar</name>
    <message>
        <source>工具栏</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>点阵大小</source>
        <translation>Dot size</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>自定义…</source>
        <translation>Custom…</translation>
    </message>
</context>
<context>
    <name>CGlyphSamples</name>
    <message>
        <source>  步进 %1</source>
        <translation>  advance %1</translation>
    </message>
</context>
<context>
    <name>CLibraryFormRow</name>
    <message>
        <source>Korvane 字库 (.bin .h)</source>
        <translation>Korvane library (.bin .h)</translation>
    </message>
    <message>
        <source>%1 字体 (%2)</source>
        <translation>%1 font (%2)</translation>
    </message>
    <message>
        <source>压缩(&amp;Z)</source>
        <translation>&amp;Compress</translation>
    </message>
    <message>
        <source>%1 字体只能容纳 %2 以内的字符，%3 超出了</source>
        <translation>A %1 font holds characters up to %2 only; %3 is beyond it</translation>
    </message>
    <message>
        <source>%1 字体最多容纳 %2 个字形，这里有 %3 个</source>
        <translation>A %1 font holds at most %2 glyphs; there are %3 here</translation>
    </message>
    <message>
        <source>预计: %1 的位图最多 65,535 字节，这些字形约需 %2 字节</source>
        <translation>Estimate: %1 bitmaps hold at most 65,535 bytes; these glyphs need about %2 bytes</translation>
    </message>
    <message>
        <source>%1 的位图最多 65,535 字节，这些字形需要 %2 字节</source>
        <translation>%1 bitmaps hold at most 65,535 bytes; these glyphs need %2 bytes</translation>
    </message>
    <message>
        <source>%1 的字形宽 %2 点，超过 %3 的上限</source>
        <translation>%1&apos;s glyph is %2 dots wide, over the %3 limit</translation>
    </message>
    <message>
        <source>%1 的字形高 %2 点，超过 %3 的上限</source>
        <translation>%1&apos;s glyph is %2 dots high, over the %3 limit</translation>
    </message>
    <message>
        <source>%1 的步进为 %2 点，超出 %3 的范围</source>
        <translation>%1&apos;s advance is %2 dots, outside the %3 range</translation>
    </message>
    <message>
        <source>%1 离笔位 %2 点，超出 %3 的范围</source>
        <translation>%1 lies %2 dots from the pen, outside the %3 range</translation>
    </message>
    <message>
        <source>行高 %1 点，超过 %2 的上限 255</source>
        <translation>The line height is %1 dots, over the %2 limit of 255</translation>
    </message>
    <message>
        <source>%1 编码后 %2 字节，超过 u8g2 每字 255 字节的上限</source>
        <translation>%1 is coded in %2 bytes, over u8g2&apos;s limit of 255 bytes a glyph</translation>
    </message>
    <message>
        <source>需要 %1 个字符映射，超过 LVGL 的 511 个</source>
        <translation>%1 character maps are needed, over LVGL&apos;s 511</translation>
    </message>
    <message>
        <source>请把字体调小，或选 u8g2 / LVGL。</source>
        <translation>Choose a smaller font, or u8g2 / LVGL.</translation>
    </message>
    <message>
        <source>请缩小范围，或选 u8g2 / LVGL。</source>
        <translation>Narrow the range, or choose u8g2 / LVGL.</translation>
    </message>
    <message>
        <source>请把字体调小，或选 LVGL。</source>
        <translation>Choose a smaller font, or LVGL.</translation>
    </message>
    <message>
        <source>请缩小范围，或选 LVGL。</source>
        <translation>Narrow the range, or choose LVGL.</translation>
    </message>
    <message>
        <source>请缩小范围。</source>
        <translation>Narrow the range.</translation>
    </message>
    <message>
        <source>请把字体调小。</source>
        <translation>Choose a smaller font.</translation>
    </message>
    <message>
        <source>%1。%2</source>
        <translation>%1. %2</translation>
    </message>
    <message>
        <source>
%1 字体: %2 个字形，在 32 位目标的内存中占 %3 字节</source>
        <translation>
%1 font: %2 glyphs, %3 bytes in a 32-bit target&apos;s memory</translation>
    </message>
    <message>
        <source>
压缩: %1 字节，未压缩 %2 字节，压缩比 %3</source>
        <translation>
Compressed: %1 bytes, %2 bytes uncompressed, ratio %3</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>左移</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>右移</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>复位</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>通讯</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>快捷栏</source>
        <translation>Shortcut bar</translation>
    </message>
    <message>
        <source>模拟动画</source>
        <translation>Animation</translation>
    </message>
    <message>
        <source>串口通信</source>
        <translation>Serial Port</translation>
    </message>
    <message>
        <source>状态栏</source>
        <translation>Status bar</translation>
    </message>
    <message>
        <source>Korvane 任务文件 (*.korvane.json);;JSON 文件 (*.json);;所有文件 (*)</source>
        <translation>Korvane job files (*.korvane.json);;JSON files (*.json);;All files (*)</translation>
    </message>
    <message>
        <source>无法载入设置 &quot;%1&quot;: %2</source>
        <translation>Cannot load the settings &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>无法载入设置 &quot;%1&quot;: 没有字体 &quot;%2&quot;</source>
        <translation>Cannot load the settings &quot;%1&quot;: there is no font &quot;%2&quot;</translation>
    </message>
    <message>
        <source>保存设置</source>
        <translation>Save Settings</translation>
    </message>
    <message>
        <source>载入设置</source>
        <translation>Load Settings</translation>
    </message>
</context>
<context>
    <name>CMatrixToolApp</name>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>无法打开文档。
%1</source>
        <translation>Cannot open the document.
%1</translation>
    </message>
</context>
<context>
    <name>COutputFormatDlg</name>
    <message>
        <source>输出格式</source>
        <translation>Output Format</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>Hexadecimal</translation>
    </message>
    <message>
        <source>十进制</source>
        <translation>Decimal</translation>
    </message>
    <message>
        <source>二进制</source>
        <translation>Binary</translation>
    </message>
    <message>
        <source>进制(&amp;R):</source>
        <translation>&amp;Radix:</translation>
    </message>
    <message>
        <source>每行字节数(&amp;L):</source>
        <translation>Bytes a &amp;line:</translation>
    </message>
    <message>
        <source>批量数据写成数组声明(&amp;D)</source>
        <translation>Batch data as an array &amp;declaration</translation>
    </message>
    <message>
        <source>数组名(&amp;N):</source>
        <translation>Array &amp;name:</translation>
    </message>
    <message>
        <source>C51 存储类型(&amp;Q):</source>
        <translation>C51 memory &amp;qualifier:</translation>
    </message>
    <message>
        <source>每个字加注释: 字符和编码(&amp;C)</source>
        <translation>&amp;Comment each character with its code</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>数组名“%1”不是合法的标识符: 只能由字母、数字和下划线组成，且不以数字开头。</source>
        <translation>The array name “%1” is no identifier: only letters, digits and underscores, not starting with a digit.</translation>
    </message>
    <message>
        <source>存储类型“%1”只能由字母、数字、下划线、空格和括号组成。</source>
        <translation>The memory qualifier “%1” may hold only letters, digits, underscores, spaces and parentheses.</translation>
    </message>
</context>
<context>
    <name>CPictureConvertDialog</name>
    <message>
        <source>点阵 (每点 1 位)</source>
        <translation>Dots (1 bit a pixel)</translation>
    </message>
    <message>
        <source>灰度墨色 (每点 %1 位)</source>
        <translation>Levels of ink (%1 bits a pixel)</translation>
    </message>
    <message>
        <source>%1 (%2 位)</source>
        <translation>%1 (%2 bits)</translation>
    </message>
    <message>
        <source>高字节在前 (be, SPI 面板)</source>
        <translation>High byte first (be, SPI panels)</translation>
    </message>
    <message>
        <source>低字节在前 (le, LVGL)</source>
        <translation>Low byte first (le, LVGL)</translation>
    </message>
    <message>
        <source>调色板文件(&amp;L)…</source>
        <translation>Pa&amp;lette…</translation>
    </message>
    <message>
        <source>中位切分</source>
        <translation>Median cut</translation>
    </message>
    <message>
        <source>中位切分自动选色</source>
        <translation>Colours chosen by median cut</translation>
    </message>
    <message>
        <source>像素格式(&amp;P):</source>
        <translation>&amp;Pixel format:</translation>
    </message>
    <message>
        <source>字节序(&amp;B):</source>
        <translation>&amp;Byte order:</translation>
    </message>
    <message>
        <source>背景色(&amp;G):</source>
        <translation>Back&amp;ground:</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>调色板文件</source>
        <translation>Palette File</translation>
    </message>
    <message>
        <source>调色板 (*.txt *.pal *.hex);;所有文件 (*)</source>
        <translation>Palettes (*.txt *.pal *.hex);;All files (*)</translation>
    </message>
    <message>
        <source>无法使用调色板 &quot;%1&quot;: %2</source>
        <translation>Cannot use the palette &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>%1 (%2 色)</source>
        <translation>%1 (%2 colours)</translation>
    </message>
    <message>
        <source>%1 色</source>
        <translation>%1 colours</translation>
    </message>
    <message>
        <source>, 调色板 %1 色</source>
        <translation>, palette of %1 colours</translation>
    </message>
    <message>
        <source>转换为点阵</source>
        <translation>Convert to Dots</translation>
    </message>
    <message>
        <source>正在读取图片…</source>
        <translation>Reading the picture…</translation>
    </message>
    <message>
        <source>方式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>单个字</source>
        <translation>One character</translation>
    </message>
    <message>
        <source>分块</source>
        <translation>Tiles</translation>
    </message>
    <message>
        <source>点阵 %1×%2</source>
        <translation>Dots %1×%2</translation>
    </message>
    <message>
        <source>缩放</source>
        <translation>Scaling</translation>
    </message>
    <message>
        <source>按比例缩放</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>拉伸</source>
        <translation>Stretch</translation>
    </message>
    <message>
        <source>原大</source>
        <translation>Actual size</translation>
    </message>
    <message>
        <source>居中</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>平滑缩放</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>取点</source>
        <translation>Dots from</translation>
    </message>
    <message>
        <source>同文字窗口 (红绿蓝都小于 230)</source>
        <translation>As the text pane (red, green and blue under 230)</translation>
    </message>
    <message>
        <source>亮度阈值</source>
        <translation>Brightness threshold</translation>
    </message>
    <message>
        <source>抖动 (照片)</source>
        <translation>Dithering (photos)</translation>
    </message>
    <message>
        <source>反色</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在转换…</source>
        <translation>Converting…</translation>
    </message>
    <message>
        <source>正在转换… %1%</source>
        <translation>Converting… %1%</translation>
    </message>
    <message>
        <source>%1   %2×%3 像素</source>
        <translation>%1   %2×%3 pixels</translation>
    </message>
    <message>
        <source>%1 行 × %2 列, 共 %3 块 %4×%5</source>
        <translation>%1 rows × %2 columns, %3 tiles of %4×%5</translation>
    </message>
    <message>
        <source>1 个字 %1×%2</source>
        <translation>1 character %1×%2</translation>
    </message>
</context>
<context>
    <name>CPortConfigDlg</name>
    <message>
        <source>串口设置</source>
        <translation>Port Settings</translation>
    </message>
    <message>
        <source>基本设置</source>
        <translation>Basic</translation>
    </message>
    <message>
        <source>流控制选择</source>
        <translation>Flow Control</translation>
    </message>
    <message>
        <source>端口号</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>数据位</source>
        <translation>Data bits</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>停止位</source>
        <translation>Stop bits</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CPreviewPane</name>
    <message>
        <source>文字编辑区</source>
        <translation>Text pane</translation>
    </message>
    <message>
        <source>请在文字编辑区中输入字符！</source>
        <translation>Type some characters into the text pane!</translation>
    </message>
    <message>
        <source>导入文本</source>
        <translation>Import Text</translation>
    </message>
    <message>
        <source>文本文件 (*.txt);;所有文件 (*)</source>
        <translation>Text files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>，未生成点阵数据。</source>
        <translation>; no dot data was made.</translation>
    </message>
    <message>
        <source>有 %1 个字符超出文字编辑区的显示范围, 其点阵为空白; 请加宽窗口或减小字体</source>
        <translation>Characters beyond the text pane&apos;s view: %1, their dots blank; widen the window or take a smaller font</translation>
    </message>
    <message>
        <source>字体文件中都没有 %1 个字符的字形, 其点阵为空白: %2%3</source>
        <translation>Characters without a glyph in the font files: %1, their dots blank: %2%3</translation>
    </message>
    <message>
        <source>字体“%1”中没有 %2 个字符的字形, 已由其他字体代替: %3%4</source>
        <translation>Characters without a glyph in the font “%1”: %2, drawn from other fonts: %3%4</translation>
    </message>
</context>
<context>
    <name>CSendDataDlg</name>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>文本文件(*.txt);;所有文件(*.*)</source>
        <translation>Text files (*.txt);;All files (*.*)</translation>
    </message>
    <message>
        <source>发送数据</source>
        <translation>Send Data</translation>
    </message>
    <message>
        <source>发送内容选择</source>
        <translation>What to Send</translation>
    </message>
    <message>
        <source>发送方式</source>
        <translation>Send As</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>发送当前内容</source>
        <translation>Current data</translation>
    </message>
    <message>
        <source>选择文件发送</source>
        <translation>A file</translation>
    </message>
    <message>
        <source>选择发送文件</source>
        <translation>Choose File</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>Hexadecimal</translation>
    </message>
    <message>
        <source>发送状态</source>
        <translation>Send state</translation>
    </message>
    <message>
        <source>发送进度</source>
        <translation>Send progress</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>没有发现此串口</source>
        <translation>This serial port was not found</translation>
    </message>
    <message>
        <source>正在发送......</source>
        <translation>Sending......</translation>
    </message>
    <message>
        <source>发送失败!</source>
        <translation>Sending failed!</translation>
    </message>
    <message>
        <source>%1 / %2 字节 (%3%)</source>
        <translation>%1 / %2 bytes (%3%)</translation>
    </message>
    <message>
        <source>剩余 %1</source>
        <translation>%1 left</translation>
    </message>
    <message>
        <source>对方未接收数据…</source>
        <translation>The other side takes no data…</translation>
    </message>
    <message>
        <source>已停止: 已发送 %1 / %2 字节</source>
        <translation>Stopped: %1 / %2 bytes sent</translation>
    </message>
    <message>
        <source>发送完毕!</source>
        <translation>Sent!</translation>
    </message>
</context>
<context>
    <name>CTestDoc</name>
    <message>
        <source>无法保存文档。
%1</source>
        <translation>Cannot save the document.
%1</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>是否保存对 %1 的更改？</source>
        <translation>Save the changes to %1?</translation>
    </message>
</context>
<context>
    <name>CTestView</name>
    <message>
        <source>当前没有点阵数据可以预览,请在文字编辑区输入
字符然后产生点阵数据!</source>
        <translation>There are no dots to show yet: type characters into
the text pane, then generate the dot data!</translation>
    </message>
    <message>
        <source>无法打印: 打印机或文件打不开。</source>
        <translation>Cannot print: the printer or the file cannot be opened.</translation>
    </message>
</context>
<context>
    <name>LevelPalette</name>
    <message>
        <source>修改点阵时点击格子所设的灰度级; 右键点击格子清除</source>
        <translation>The grey level a click on a cell sets while editing dots; a right click clears the cell</translation>
    </message>
    <message>
        <source>灰度级</source>
        <translation>Grey level</translation>
    </message>
    <message>
        <source>修改点阵时点击格子所设的颜色; 右键点击格子设为背景色</source>
        <translation>The colour a click on a cell sets while editing dots; a right click sets the cell to the background colour</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Colour</translation>
    </message>
</context>
<context>
    <name>PortFeedback</name>
    <message>
        <source>没有发现此串口或被占用</source>
        <translation>The serial port was not found or is in use</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
</context>
<context>
    <name>TextFileImport</name>
    <message>
        <source>%1 不是文本文件，未导入。</source>
        <translation>%1 is not a text file; nothing was imported.</translation>
    </message>
    <message>
        <source>无法打开文件 %1。</source>
        <translation>Cannot open the file %1.</translation>
    </message>
    <message>
        <source>%1 不是普通文件，未导入。</source>
        <translation>%1 is not a regular file; nothing was imported.</translation>
    </message>
    <message>
        <source>%1 超过 %2 MiB，未导入。</source>
        <translation>%1 is larger than %2 MiB; nothing was imported.</translation>
    </message>
    <message>
        <source>无法读取文件 %1。</source>
        <translation>Cannot read the file %1.</translation>
    </message>
    <message>
        <source>%1 有 %2，载入文字编辑区可能很慢。
仍要导入吗？</source>
        <translation>%1 holds %2; loading it into the text pane may be slow.
Import it all the same?</translation>
    </message>
    <message>
        <source>%1 既不是 UTF-8 也不是 GBK 编码的文本，未导入。</source>
        <translation>%1 is neither UTF-8 nor GBK text; nothing was imported.</translation>
    </message>
</context>
<context>
    <name>commands</name>
    <message>
        <source>打开...	Ctrl+O</source>
        <translation>Open...	Ctrl+O</translation>
    </message>
    <message>
        <source>打开位图</source>
        <translation>Open Bitmap</translation>
    </message>
    <message>
        <source>图片取模…</source>
        <translation>Picture to Dots…</translation>
    </message>
    <message>
        <source>导入文本…</source>
        <translation>Import Text…</translation>
    </message>
    <message>
        <source>字库生成…</source>
        <translation>Character Library…</translation>
    </message>
    <message>
        <source>保存设置…</source>
        <translation>Save Settings…</translation>
    </message>
    <message>
        <source>载入设置…</source>
        <translation>Load Settings…</translation>
    </message>
    <message>
        <source>保存	Ctrl+S</source>
        <translation>Save	Ctrl+S</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>打印...	Ctrl+P</source>
        <translation>Print...	Ctrl+P</translation>
    </message>
    <message>
        <source>打印预览</source>
        <translation>Print Preview</translation>
    </message>
    <message>
        <source>打印设置...</source>
        <translation>Print Setup...</translation>
    </message>
    <message>
        <source>最近打开文档</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>重做	Ctrl+Z</source>
        <translation>Undo	Ctrl+Z</translation>
    </message>
    <message>
        <source>剪切	Ctrl+X</source>
        <translation>Cut	Ctrl+X</translation>
    </message>
    <message>
        <source>复制	Ctrl+C</source>
        <translation>Copy	Ctrl+C</translation>
    </message>
    <message>
        <source>粘贴	Ctrl+V</source>
        <translation>Paste	Ctrl+V</translation>
    </message>
    <message>
        <source>应用数据</source>
        <translation>Apply Data</translation>
    </message>
    <message>
        <source>工具栏</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>状态栏</source>
        <translation>Status Bar</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>全图</source>
        <translation>Fit to Window</translation>
    </message>
    <message>
        <source>左移</source>
        <translation>Move Left</translation>
    </message>
    <message>
        <source>右移</source>
        <translation>Move Right</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Move Up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Move Down</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>复位</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>字体</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>字体文件…</source>
        <translation>Font Files…</translation>
    </message>
    <message>
        <source>逐行式</source>
        <translation>Row Scan</translation>
    </message>
    <message>
        <source>逐列式</source>
        <translation>Column Scan</translation>
    </message>
    <message>
        <source>列行式</source>
        <translation>Column-Row Scan</translation>
    </message>
    <message>
        <source>行列式</source>
        <translation>Row-Column Scan</translation>
    </message>
    <message>
        <source>字节倒序</source>
        <translation>Reverse Bits</translation>
    </message>
    <message>
        <source>阴码</source>
        <translation>Inverted</translation>
    </message>
    <message>
        <source>单字节字符单独取模</source>
        <translation>Single-Byte Characters Alone</translation>
    </message>
    <message>
        <source>输出格式…</source>
        <translation>Output Format…</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>第一</source>
        <translation>First</translation>
    </message>
    <message>
        <source>上一个</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一个</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>最后</source>
        <translation>Last</translation>
    </message>
    <message>
        <source>浏览数据</source>
        <translation>Data Pane</translation>
    </message>
    <message>
        <source>清除一切</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>查看</source>
        <translation>View</translation>
    </message>
    <message>
        <source>动画</source>
        <translation>Animation</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>通信</source>
        <translation>Serial</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>保存当前活动文档</source>
        <translation>Save the active document</translation>
    </message>
    <message>
        <source>近看</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>离屏幕越近,点阵图象或文字越大</source>
        <translation>Closer to the screen: the dots of the character or picture grow larger</translation>
    </message>
    <message>
        <source>远看</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>离屏幕越远,点阵图象或文字越小</source>
        <translation>Farther from the screen: the dots of the character or picture grow smaller</translation>
    </message>
    <message>
        <source>全视</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>使点阵格子不需要移动滚动条就能全部看到</source>
        <translation>Show the whole dot grid without scrolling</translation>
    </message>
    <message>
        <source>修改点阵</source>
        <translation>Edit Dots</translation>
    </message>
    <message>
        <source>修改点阵文字或图象的格点</source>
        <translation>Switch single dots of the character or picture on and off</translation>
    </message>
    <message>
        <source>选择字体</source>
        <translation>Choose Font</translation>
    </message>
    <message>
        <source>设置要产生的点阵文字的字体</source>
        <translation>Set the font of the characters to turn into dots</translation>
    </message>
    <message>
        <source>按字节相反的顺序取模</source>
        <translation>Take the bits of each byte in reverse order</translation>
    </message>
    <message>
        <source>生成数据</source>
        <translation>Generate</translation>
    </message>
    <message>
        <source>输入文字后,产生点阵预览和点阵数据</source>
        <translation>Turn the typed text into the dot preview and the dot data</translation>
    </message>
    <message>
        <source>批量数据</source>
        <translation>Batch Data</translation>
    </message>
    <message>
        <source>用记事本显示点阵数据</source>
        <translation>Show the dot data of every character in the text viewer</translation>
    </message>
    <message>
        <source>打开或关闭数据生成区</source>
        <translation>Show or hide the data pane</translation>
    </message>
    <message>
        <source>打开编辑</source>
        <translation>Text Pane</translation>
    </message>
    <message>
        <source>打开或关闭文字编辑界面</source>
        <translation>Show or hide the text pane</translation>
    </message>
    <message>
        <source>第一个字</source>
        <translation>First Character</translation>
    </message>
    <message>
        <source>在点阵预览区中显示编辑的文本中的第一个字</source>
        <translation>Show the first character of the text in the dot grid</translation>
    </message>
    <message>
        <source>前一个字</source>
        <translation>Previous Character</translation>
    </message>
    <message>
        <source>在点阵预览区中显示编辑的文本中的前一个字</source>
        <translation>Show the previous character of the text in the dot grid</translation>
    </message>
    <message>
        <source>后一个字</source>
        <translation>Next Character</translation>
    </message>
    <message>
        <source>在点阵预览区中显示编辑的文本中的后一个字</source>
        <translation>Show the next character of the text in the dot grid</translation>
    </message>
    <message>
        <source>最后一个字</source>
        <translation>Last Character</translation>
    </message>
    <message>
        <source>在点阵预览区中显示编辑的文本中的最后一个字</source>
        <translation>Show the last character of the text in the dot grid</translation>
    </message>
    <message>
        <source>串口设置</source>
        <translation>Port Settings</translation>
    </message>
    <message>
        <source>设置串口通讯的各参数</source>
        <translation>Set the serial port&apos;s parameters</translation>
    </message>
    <message>
        <source>发送数据</source>
        <translation>Send Data</translation>
    </message>
    <message>
        <source>通过串口发送数据出去</source>
        <translation>Send the data over the serial port</translation>
    </message>
    <message>
        <source>A51数据</source>
        <translation>A51 Data</translation>
    </message>
    <message>
        <source>用A51格式显示点阵数据</source>
        <translation>Show the dot data as A51 assembler</translation>
    </message>
    <message>
        <source>C51数据</source>
        <translation>C51 Data</translation>
    </message>
    <message>
        <source>用C51格式显示点阵数据</source>
        <translation>Show the dot data as a C51 array</translation>
    </message>
    <message>
        <source>横向取模</source>
        <translation>Row Scan</translation>
    </message>
    <message>
        <source>横向扫描文字或图片然后按此顺序产生点阵数据</source>
        <translation>Scan the text or picture row by row and make the dot data in that order</translation>
    </message>
    <message>
        <source>众向取模</source>
        <translation>Column Scan</translation>
    </message>
    <message>
        <source>众向扫描文字或图片然后按此顺序产生点阵数据</source>
        <translation>Scan the text or picture column by column and make the dot data in that order</translation>
    </message>
    <message>
        <source>清除点阵数据区和文字编辑区</source>
        <translation>Clear the data pane and the text pane</translation>
    </message>
    <message>
        <source>列行式取模</source>
        <translation>Column-Row Scan</translation>
    </message>
    <message>
        <source>按列行式(逐页,每字节为一列中的8点)扫描文字或图片然后按此顺序产生点阵数据</source>
        <translation>Scan the text or picture column-row (in pages, each byte 8 dots of a column) and make the dot data in that order</translation>
    </message>
    <message>
        <source>行列式取模</source>
        <translation>Row-Column Scan</translation>
    </message>
    <message>
        <source>按行列式(每8列一组,每字节为一行中的8点)扫描文字或图片然后按此顺序产生点阵数据</source>
        <translation>Scan the text or picture row-column (in bands of 8 columns, each byte 8 dots of a row) and make the dot data in that order</translation>
    </message>
    <message>
        <source>阴码:点为0,空白为1,取反后产生点阵数据</source>
        <translation>Inverted: a dot is 0 and a blank is 1, the dot data inverted</translation>
    </message>
    <message>
        <source>每个字符单独取模,单字节字符也单独占一个字</source>
        <translation>Every character gets a cell of its own: a single-byte character too takes a whole cell</translation>
    </message>
    <message>
        <source>输出格式</source>
        <translation>Output Format</translation>
    </message>
    <message>
        <source>设置点阵数据的进制、每行字节数、数组声明和注释</source>
        <translation>Set the dot data&apos;s radix, bytes per line, array declaration and comments</translation>
    </message>
    <message>
        <source>把数据区中的数据读回当前字的点阵</source>
        <translation>Read the data pane&apos;s bytes back into the current character&apos;s dots</translation>
    </message>
    <message>
        <source>导入文本</source>
        <translation>Import Text</translation>
    </message>
    <message>
        <source>从UTF-8或GBK编码的文本文件导入文字,替换文字编辑区的内容</source>
        <translation>Import the text of a UTF-8 or GBK text file, replacing the text pane&apos;s content</translation>
    </message>
    <message>
        <source>图片取模</source>
        <translation>Picture to Dots</translation>
    </message>
    <message>
        <source>打开一个图片文件,转换为单个字或分块的点阵数据</source>
        <translation>Open a picture file and turn it into dot data, as one character or in tiles</translation>
    </message>
    <message>
        <source>字体文件</source>
        <translation>Font Files</translation>
    </message>
    <message>
        <source>用字体文件(TTF、OTF、TTC、PCF、BDF、WOFF)中的字形, 可按顺序组成字体链</source>
        <translation>Draw with the glyphs of font files (TTF, OTF, TTC, PCF, BDF, WOFF), chained in order</translation>
    </message>
    <message>
        <source>字库生成</source>
        <translation>Character Library</translation>
    </message>
    <message>
        <source>把整个字符集(GB2312、GBK、Unicode范围或字符列表)生成字库文件:点阵二进制文件、C头文件和源文件</source>
        <translation>Turn a whole character set (GB2312, GBK, a Unicode range or a character list) into a character library: a binary dot file, a C header and a source file</translation>
    </message>
    <message>
        <source>保存设置</source>
        <translation>Save Settings</translation>
    </message>
    <message>
        <source>把点阵大小、取模方式、输出格式和字体保存为任务文件(*.korvane.json),供 korvane-cli run 使用</source>
        <translation>Save the dot size, scan order, output format and font as a job file (*.korvane.json) for korvane-cli run</translation>
    </message>
    <message>
        <source>载入设置</source>
        <translation>Load Settings</translation>
    </message>
    <message>
        <source>从任务文件(*.korvane.json)载入点阵大小、取模方式、输出格式和字体</source>
        <translation>Load the dot size, scan order, output format and font from a job file (*.korvane.json)</translation>
    </message>
    <message>
        <source>1 位 (点)</source>
        <translation>1 bit (dots)</translation>
    </message>
    <message>
        <source>2 位 (4 级灰度)</source>
        <translation>2 bits (4 grey levels)</translation>
    </message>
    <message>
        <source>4 位 (16 级灰度)</source>
        <translation>4 bits (16 grey levels)</translation>
    </message>
    <message>
        <source>8 位 (256 级灰度)</source>
        <translation>8 bits (256 grey levels)</translation>
    </message>
    <message>
        <source>每点位数</source>
        <translation>Bits per Pixel</translation>
    </message>
    <message>
        <source>每点1位</source>
        <translation>1 Bit a Pixel</translation>
    </message>
    <message>
        <source>每点1位: 点或空, 经典的点阵数据</source>
        <translation>1 bit a pixel: a dot or none, the classic dot data</translation>
    </message>
    <message>
        <source>每点2位</source>
        <translation>2 Bits a Pixel</translation>
    </message>
    <message>
        <source>每点2位: 4级灰度, 由抗锯齿文字的覆盖率得出, 按行或按列打包</source>
        <translation>2 bits a pixel: 4 grey levels from the coverage of antialiased text, packed by rows or columns</translation>
    </message>
    <message>
        <source>每点4位</source>
        <translation>4 Bits a Pixel</translation>
    </message>
    <message>
        <source>每点4位: 16级灰度, 由抗锯齿文字的覆盖率得出, 按行或按列打包</source>
        <translation>4 bits a pixel: 16 grey levels from the coverage of antialiased text, packed by rows or columns</translation>
    </message>
    <message>
        <source>每点8位</source>
        <translation>8 Bits a Pixel</translation>
    </message>
    <message>
        <source>每点8位: 256级灰度, 由抗锯齿文字的覆盖率得出, 每点一个字节</source>
        <translation>8 bits a pixel: 256 grey levels from the coverage of antialiased text, a byte a pixel</translation>
    </message>
</context>
<context>
    <name>core</name>
    <message>
        <source>内存不足</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>没有可生成的字符</source>
        <translation>There are no characters to generate</translation>
    </message>
    <message>
        <source>系统不支持 GBK 编码转换</source>
        <translation>This system cannot convert to GBK</translation>
    </message>
    <message>
        <source>第 %1 个字符“%2”(%3)无法用 GBK 编码表示</source>
        <translation>Character %1, “%2” (%3), has no GBK code</translation>
    </message>
    <message>
        <source>第 %1 个字符处的字节 %2 不是有效的 UTF-8</source>
        <translation>The byte %2 at character %1 is not valid UTF-8</translation>
    </message>
    <message>
        <source>图片没有读完</source>
        <translation>The picture was not read to its end</translation>
    </message>
    <message>
        <source>图片是空的 (%1 像素)</source>
        <translation>The picture is empty (%1 pixels)</translation>
    </message>
    <message>
        <source>图片太大: %1 像素, 最大 %2 像素</source>
        <translation>The picture is too large: %1 pixels, at most %2 pixels</translation>
    </message>
    <message>
        <source>点阵大小 %1 不在 1×1 到 %2 之间</source>
        <translation>The dot size %1 is not between 1×1 and %2</translation>
    </message>
    <message>
        <source>图片 %1 像素按 %2 分块有 %3 块, 最多 %4 块</source>
        <translation>The picture of %1 pixels makes %3 tiles of %2, at most %4</translation>
    </message>
    <message>
        <source>无法锁定文件夹 &quot;%1&quot;: %2</source>
        <translation>Cannot lock the folder &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>另一个程序正在其中替换文件, 已等待 %1 秒</source>
        <translation>another program is replacing files in it; waited %1 s</translation>
    </message>
    <message>
        <source>无法写入文件 &quot;%1&quot;: %2</source>
        <translation>Cannot write the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>文件不完整, 在图片数据结束前就断了</source>
        <translation>The file is incomplete: it ends before the picture data does</translation>
    </message>
    <message>
        <source>请选择源代码文件夹。</source>
        <translation>Choose a source folder.</translation>
    </message>
</context>
<context>
    <name>picture</name>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>图片已损坏或无法解码 (%1)</source>
        <translation>The picture is damaged or cannot be decoded (%1)</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>文件不完整, 在图片数据结束前就断了</source>
        <translation>The file is incomplete: it ends before the picture data does</translation>
    </message>
    <message>
        <source>无法读取图片 &quot;%1&quot;: %2</source>
        <translation>Cannot read the picture &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>不是能识别的图片格式 (%1)</source>
        <translation>Not a known picture format (%1)</translation>
    </message>
    <message>
        <source>无法回到文件开头</source>
        <translation>cannot go back to the start of the file</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>no such file</translation>
    </message>
    <message>
        <source>这是一个文件夹, 不是图片</source>
        <translation>this is a folder, not a picture</translation>
    </message>
    <message>
        <source>这不是普通文件 (管道、设备或套接字), 不是图片</source>
        <translation>this is not a regular file (a pipe, device or socket), not a picture</translation>
    </message>
    <message>
        <source>文件是空的</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>无法转换图片 &quot;%1&quot;: %2</source>
        <translation>Cannot convert the picture &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>SVG 引用了图片以外的文件 &quot;%1&quot;, 不会去读它</source>
        <translation>The SVG refers to the file &quot;%1&quot; outside the picture, which is not read</translation>
    </message>
    <message>
        <source>SVG 里嵌入的图形层数太多</source>
        <translation>The SVG nests too many embedded drawings</translation>
    </message>
    <message>
        <source>SVG 里嵌入的图片: </source>
        <translation>A picture embedded in the SVG: </translation>
    </message>
    <message>
        <source>压缩的 SVG 无法解开</source>
        <translation>The compressed SVG cannot be unpacked</translation>
    </message>
    <message>
        <source>SVG 不是完好的 XML (%1, 第 %2 行)</source>
        <translation>The SVG is not well-formed XML (%1, line %2)</translation>
    </message>
</context>
</TS>
