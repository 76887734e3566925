// --script: the parser's table of good and bad lines, and a headless run whose
// script opens a popup from the menu.
#include "app/script_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/command_line.h"
#include "app/game_session.h"
#include "framework/main.h"
#include "platform/store/prefs.h"
#include "ui/pages.h"
#include "ui/popup.h"
#include "ui/popups.h"

namespace {

using Action = ScriptFile::Action;

// One script holds each accepted form, so the checks below index the parsed lines in file order:
// l[0] comes from the third line of text, l[7] from the eleventh.
TEST(ScriptFileTest, GoodLinesAndTheirActions) {
    const ScriptFile s = ScriptFile::parse(
        "# the menu\n"
        "\n"
        "120 click Canvas/container/pages/container/Menu/inner/开始游戏\n"
        "  130\tdown  Main Camera/a b  \r\n"
        "131 up x\n"
        "200 press 320 900.5\n"
        "201 move -4 1e3\n"
        "202 release 0 0\n"
        "   # indented comment\n"
        "300 key back\n"
        "0 key home",
        "s.txt");
    const auto& l = s.lines();
    // Eleven lines of text give eight entries: the blank line and the two comments, one of them
    // indented, produce none.
    ASSERT_EQ(l.size(), 8u);
    EXPECT_EQ(l[0].number, 3);
    EXPECT_EQ(l[0].frame, 120);
    EXPECT_EQ(l[0].action, Action::Click);
    EXPECT_EQ(l[0].path, "Canvas/container/pages/container/Menu/inner/开始游戏");
    EXPECT_EQ(l[1].action, Action::Down);
    EXPECT_EQ(l[1].path, "Main Camera/a b") << "paths keep inner spaces, lose the outer ones and the CR";
    EXPECT_EQ(l[2].action, Action::Up);
    EXPECT_EQ(l[3].action, Action::Press);
    EXPECT_FLOAT_EQ(l[3].point.x, 320.f);
    EXPECT_FLOAT_EQ(l[3].point.y, 900.5f);
    EXPECT_EQ(l[4].action, Action::Move);
    // Coordinates may be negative or in exponent form, so "-4 1e3" reads as (-4, 1000).
    EXPECT_FLOAT_EQ(l[4].point.x, -4.f);
    EXPECT_FLOAT_EQ(l[4].point.y, 1000.f);
    EXPECT_EQ(l[5].action, Action::Release);
    EXPECT_EQ(l[6].key, "back");
    // Skipped lines still count towards the number: this is the seventh entry but the tenth line
    // of the text, which is what an error message has to point at.
    EXPECT_EQ(l[6].number, 10);
    EXPECT_EQ(l[6].frame, 300);
    EXPECT_EQ(l[7].key, "home");
    // Frame 0 follows frame 300 here, so frames need not ascend and entries are not sorted by
    // them. This line also ends without a newline and is still read.
    EXPECT_EQ(l[7].frame, 0);
    // Empty text is a valid script with no lines, not an error.
    EXPECT_TRUE(ScriptFile::parse("", "empty").lines().empty());
}

TEST(ScriptFileTest, BadLinesNameTheFileAndTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each message is matched as a substring, so most rows leave out the echoed line that the
    // first row checks. The twenty-digit frame number exceeds any 64-bit integer and must be
    // refused rather than wrapped, and "nan" is refused although common float parsers accept it.
    const std::vector<Case> cases = {
        {"click x", "s.txt:1: a line starts with a frame number: click x"},
        {"-5 click x", "s.txt:1: a line starts with a frame number"},
        {"1.5 click x", "s.txt:1: a line starts with a frame number"},
        {"99999999999999999999 click x", "s.txt:1: a line starts with a frame number"},
        {"# ok\n10", "s.txt:2: an action must follow the frame number"},
        {"10 tap x", "s.txt:1: unknown action \"tap\""},
        {"10 click", "s.txt:1: click needs a node path"},
        {"10 up   ", "s.txt:1: up needs a node path"},
        {"10 press 5", "s.txt:1: press needs a design-space point X Y"},
        {"10 move a b", "s.txt:1: move needs a design-space point X Y"},
        {"10 release 1 2 3", "s.txt:1: release needs a design-space point X Y"},
        {"10 press nan 2", "s.txt:1: press needs a design-space point X Y"},
        {"10 key", "s.txt:1: key needs back, menu or home"},
        {"10 key escape", "s.txt:1: key needs back, menu or home"},
        {"10 key back now", "s.txt:1: key needs back, menu or home"},
    };
    for (const Case& c : cases) {
        try {
            ScriptFile::parse(c.text, "s.txt");
            // Reached only when parse returned without throwing; the failure is non-fatal, so the
            // remaining rows still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ScriptFile::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// A throw-away folder for the script and the save.
struct Folder {
    // The process id and test name keep tests running side by side out of each other's folders.
    // The name comes from the running test, so a Folder must be created inside a test body.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("sg-script-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Folder() { std::filesystem::create_directories(dir); }
    ~Folder() {
        std::error_code ec;
        // The error_code overload reports failure without a filesystem exception, which must not
        // leave a destructor.
        std::filesystem::remove_all(dir, ec);
    }
    std::string write(const std::string& name, const std::string& text) const {
        // Binary mode keeps the line endings as given. The temporary stream closes at the end of
        // this statement, so the file is complete before its path is returned.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
};

CommandLine parse(std::vector<std::string> args) {
    // The program name goes in before any pointer is taken, since inserting later could move the
    // strings that argv points into.
    args.insert(args.begin(), "sanguo-dozer");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    return CommandLine::parse(static_cast<int>(argv.size()), argv.data());
}

TEST(ScriptFileTest, TheCommandLineRejectsAMissingOrBadScript) {
    const Folder f;
    const std::string bad = f.write("bad.txt", "# fine\n10 click x\n20 hop\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--script"}, "--script needs a file"},
        {{"--script", (f.dir / "none.txt").string()}, "--script " + (f.dir / "none.txt").string() + ": cannot be read"},
        {{"--script", f.dir.string()}, ": cannot be read"},
        {{"--script", bad}, bad + ":3: unknown action \"hop\""},
    };
    for (const Case& c : cases) {
        try {
            parse(c.args);
            ADD_FAILURE() << "accepted: " << c.args.back();
        } catch (const CommandLine::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(parse({"--script", f.write("ok.txt", "5 key back\n")}).script.lines().size(), 1u);
}

TEST(ScriptFileTest, AHeadlessRunOpensThePopupItsScriptClicks) {
    const Folder f;
    const std::string script = f.write("settings.txt",
                                       "# the menu is in by two seconds; its settings button\n"
                                       "150 click Canvas/container/pages/container/Menu/top/设置\n"
                                       "160 click Canvas/container/pages/container/Menu/nowhere\n");
    // The save lives in the throw-away folder, so no earlier save can alter the menu, and the seed
    // is fixed.
    CommandLine c = parse({"--headless", "--size", "640x1136", "--seed", "3", "--assets", SG_BUILD_ASSETS_DIR,
                           "--data-dir", (f.dir / "save").string(), "--script", script});
    {
        // The inner scope destroys the session before the store is closed and before the folder is
        // deleted.
        GameSession session(c);
        ASSERT_TRUE(session.start()) << session.error();
        // The run has to pass frame 160, the later of the two clicks, or the missing node would
        // never be reported.
        session.run(220);
        ASSERT_NE(session.main(), nullptr);
        const auto& stack = session.main()->popups->stack;
        ASSERT_FALSE(stack.empty()) << "the script's click opened nothing";
        EXPECT_EQ(stack.back()->className(), "Settings");
        const auto errors = session.scriptErrors();
        // A path that finds no node is recorded and the run goes on. Exactly one error also shows
        // that the first click found its button.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Menu/nowhere"), std::string::npos) << errors[0];
        session.finish();
    }
    platform::Prefs::close();
}

}  // namespace
