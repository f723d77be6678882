// Job files: JSON read with lines, jobs checked against a command's options, and turned
// into the command line they stand for.
#include "core/JobFile.h"
#include "core/Json.h"

#include <gtest/gtest.h>

namespace {

const std::vector<std::string> kCommands = {"generate", "charset"};

jobfile::Command charsetCommand()
{
    return {"charset",
            {{"set", true}, {"out", true}, {"dots", true}, {"reverse", false}, {"font", true}, {"font-file", true}, {"help", false}},
            ""};
}

jobfile::Command generateCommand()
{
    return {"generate", {{"text-file", true}, {"dots", true}, {"batch", false}, {"dir", true}}, "text"};
}

jobfile::Job onlyJob(const std::string& text)
{
    jobfile::ReadResult r = jobfile::read(text, kCommands);
    EXPECT_EQ(r.error, "");
    return r.jobs.empty() ? jobfile::Job() : r.jobs.front();
}

} // namespace

TEST(Json, ReadsEveryKindWithItsLine)
{
    const json::ParseResult r =
        json::parse("\xEF\xBB\xBF{\"a\": [1, -2.5e3, \"x\\u4E2D\\ud83d\\ude00\\n\"],\n \"b\": true, \"c\": null}");
    ASSERT_EQ(r.error, "");
    const json::Value& a = *r.value.find("a")->value;
    ASSERT_EQ(a.items.size(), 3u);
    EXPECT_EQ(a.items[0].text, "1");
    EXPECT_EQ(a.items[1].text, "-2.5e3"); // as written
    EXPECT_EQ(a.items[2].text, "x中\xF0\x9F\x98\x80\n");
    EXPECT_EQ(r.value.find("b")->line, 2u);
    EXPECT_TRUE(r.value.find("b")->value->boolean);
    EXPECT_EQ(r.value.find("c")->value->type, json::Value::Type::Null);
}

TEST(Json, ErrorsNameTheirLine)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"{\"a\": 1,\n\"a\": 2}", "line 2: the key \"a\" appears twice"},
        {"[1,\n2,\n]", "line 3: unexpected character ']'"},
        {"{\"a\": 01}", "line 1: a number cannot start with 0"},
        {"{\"a\": \"b\n\"}", "line 1: a line break inside a string (write it as \\n)"},
        {"{\"a\":\n \"b", "line 2: a string has no closing '\"'"},
        {"[\"\\ud800\"]", "line 1: a lone surrogate \\u escape"},
        {"[\"\xC3\x28\"]", "line 1: a string that is not valid UTF-8"},
        {"{} x", "line 1: unexpected text after the end of the JSON value"},
        {"", "line 1: a value is missing at the end of the file"},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
         "line 1: values nested more than 64 deep"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(json::parse(c.text).error, c.error) << c.text;
}

TEST(JobFile, FieldsBecomeTheCommandLine)
{
    const jobfile::Job job = onlyJob(R"({"jobs": [{"name": "t", "command": "generate", "dots": 16,
        "batch": true, "dir": "out dir",
        "text": ["a", "b"]}]})");
    EXPECT_EQ(jobfile::check(job, generateCommand()), "line 3: job 1 (\"t\"): \"text\" wants a string");
    const jobfile::Job sound = onlyJob(R"({"jobs": [{"command": "generate", "dots": 16, "batch": true,
        "reverse": false, "text": "-中", "dir": "out dir"}]})");
    const jobfile::Command command = {"generate", {{"dots", true}, {"batch", false}, {"reverse", false}, {"dir", true}}, "text"};
    EXPECT_EQ(jobfile::check(sound, command), "");
    const jobfile::Folders here{"/p", "/p"};
    EXPECT_EQ(jobfile::arguments(sound, command, here),
              (std::vector<std::string>{"--dots=16", "--batch", "--dir=out dir", "--", "-中"}));
}

TEST(JobFile, ARepeatedOptionIsAnArrayAndFontsAChainInOrder)
{
    const jobfile::Job job = onlyJob(R"({"jobs": [{"command": "charset", "set": "ascii", "out": "o",
        "font-file": ["a.ttf", "/abs/b.pcf"],
        "fonts": ["file:f/a.pcf", "family:Unifont", "file:c.ttc#1"]}]})");
    EXPECT_EQ(jobfile::check(job, charsetCommand()), "");
    EXPECT_EQ(jobfile::arguments(job, charsetCommand(), {"/src/fw", "/build"}),
              (std::vector<std::string>{"--set=ascii", "--out=o", "--font-file=../src/fw/a.ttf", "--font-file=/abs/b.pcf",
                                        "--font-file=../src/fw/f/a.pcf", "--font=Unifont",
                                        "--font-file=../src/fw/c.ttc#1"}));
    const jobfile::Job bad = onlyJob(R"({"jobs": [{"command": "charset", "set": "ascii", "out": "o",
        "fonts": ["Unifont"]}]})");
    EXPECT_EQ(jobfile::check(bad, charsetCommand()),
              "line 2: job 1: \"fonts\" holds 'Unifont': a font is file:PATH or family:NAME");
    // A command without fonts has no chain either.
    const jobfile::Job plain = onlyJob(R"({"jobs": [{"command": "generate", "text": "a", "fonts": ["family:X"]}]})");
    EXPECT_EQ(jobfile::check(plain, generateCommand()),
              "line 1: job 1: unknown field \"fonts\": generate has no option --fonts");
}

TEST(JobFile, RelativeInputsAreTakenFromTheJobFilesFolder)
{
    const jobfile::Folders apart{"/src/fw", "/build/fw"};
    const jobfile::Folders same{"/src/fw", "/src/fw"};
    const jobfile::Folders absolute{"/src/fw", {}};
    const struct {
        const char* field;
        const char* value;
        const char* apart;
        const char* absolute;
    } cases[] = {
        {"set", "scan:src,lib/ui.c,/abs/x", "scan:../../src/fw/src,../../src/fw/lib/ui.c,/abs/x",
         "scan:/src/fw/src,/src/fw/lib/ui.c,/abs/x"},
        {"set", "list:chars.txt", "list:../../src/fw/chars.txt", "list:/src/fw/chars.txt"},
        {"set", "gb2312", "gb2312", "gb2312"},
        {"set", "unicode:4E00-4E0F", "unicode:4E00-4E0F", "unicode:4E00-4E0F"},
        {"font-file", "fonts/a.pcf", "../../src/fw/fonts/a.pcf", "/src/fw/fonts/a.pcf"},
        {"fonts", "file:./fonts/a.pcf", "file:../../src/fw/fonts/a.pcf", "file:/src/fw/fonts/a.pcf"},
        {"fonts", "family:Unifont", "family:Unifont", "family:Unifont"},
        {"text-file", "-", "-", "-"},
        {"text-file", "../t.txt", "../../src/t.txt", "/src/t.txt"},
        {"file", "logo.png", "../../src/fw/logo.png", "/src/fw/logo.png"},
        {"palette", "art/pal.txt", "../../src/fw/art/pal.txt", "/src/fw/art/pal.txt"},
        // Outputs go where the job runs.
        {"out", "gen/hz", "gen/hz", "gen/hz"},
        {"dir", "gen", "gen", "gen"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jobfile::withInputPaths(c.field, c.value, apart), c.apart) << c.field << " " << c.value;
        EXPECT_EQ(jobfile::withInputPaths(c.field, c.value, same), c.value) << c.field << " " << c.value;
        EXPECT_EQ(jobfile::withInputPaths(c.field, c.value, absolute), c.absolute) << c.field << " " << c.value;
    }
}

TEST(JobFile, StructureErrorsNameJobAndLine)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"[]", "line 1: a job file is an object with a \"jobs\" array"},
        {"{}", "line 1: the field \"jobs\" is missing"},
        {"{\"jobs\": []}", "line 1: \"jobs\" wants an array of one or more jobs"},
        {"{\"jobs\": [\n 3]}", "line 2: job 1 is a number, not an object"},
        {"{\"jobs\": [{\"name\": \"a\"}]}", "line 1: job 1 (\"a\"): the field \"command\" is missing (generate or charset)"},
        {"{\"jobs\": [{\"command\": 1}]}", "line 1: job 1: \"command\" wants a string (generate or charset)"},
        {"{\"jobs\": [{\"command\": \"charset\", \"name\": 2}]}", "line 1: job 1: \"name\" wants a non-empty string"},
        {"{\"jobs\": [{\"command\": \"charset\",\n \"dots\": [8, [8]]}]}",
         "line 2: job 1: \"dots\" holds an array: its items are strings or numbers"},
        {"{\"jobs\": [{\"command\": \"charset\", \"dots\": null}]}",
         "line 1: job 1: \"dots\" is null: a field is a string, a number, true, false or an array"},
        {"{\"jobs\": [{\"command\": \"charset\", \"name\": \"x\"},\n {\"command\": \"charset\", \"name\": \"x\"}]}",
         "line 2: job 2 (\"x\"): the name is that of job 1 (\"x\") too"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jobfile::read(c.text, kCommands).error, c.error) << c.text;
}

TEST(JobFile, HelpIsNoField)
{
    const jobfile::Job job = onlyJob(R"({"jobs": [{"command": "charset", "set": "ascii", "out": "o", "help": true}]})");
    EXPECT_EQ(jobfile::check(job, charsetCommand()), "line 1: job 1: unknown field \"help\": charset has no option --help");
}

TEST(JobFile, WrittenSettingsReadBack)
{
    jobfile::Job job;
    job.command = "generate";
    job.fields = {{"dots", 0, false, false, false, {{"16x12", false}}},
                  {"font-px", 0, false, false, false, {{"12", true}}},
                  {"reverse", 0, true, true, false, {}},
                  {"font", 0, false, false, false, {{"WenQuanYi \"Zen\" Hei", false}}}};
    const std::string text = jobfile::write(job);
    EXPECT_EQ(text, "{\n"
                    "  \"jobs\": [\n"
                    "    {\n"
                    "      \"command\": \"generate\",\n"
                    "      \"dots\": \"16x12\",\n"
                    "      \"font-px\": 12,\n"
                    "      \"reverse\": true,\n"
                    "      \"font\": \"WenQuanYi \\\"Zen\\\" Hei\"\n"
                    "    }\n"
                    "  ]\n"
                    "}\n");
    const jobfile::Job back = onlyJob(text);
    ASSERT_EQ(back.fields.size(), 4u);
    EXPECT_EQ(back.fields[3].values.front().text, "WenQuanYi \"Zen\" Hei");
    EXPECT_TRUE(back.fields[1].values.front().number);
    EXPECT_EQ(back.fields[1].line, 6u);
}
