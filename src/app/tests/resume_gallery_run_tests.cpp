// An unfinished picture survives the program being closed or killed, and the gallery exports
// what the player finished, through the real program, headless.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/tests/run_command.h"
#include "platform/render/png_io.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

fs::path Dir(const std::string& name) {
    fs::path dir = fs::path(GAME_BINARY_DIR) / "test-output" / "resume" / name;
    return dir;
}

// The game with a player folder of its own: a small screen, the fast robot (auto fill).
std::string Game(const fs::path& user, const std::string& args) {
    return "GAME_USER_DATA_DIR=\"" + user.string() + "\" \"" + DRAWGAME_EXE +
           "\" --headless --width 270 --height 480 --autoplay --svg 10101 " + args + " 2>&1";
}

bool SamePixels(const fs::path& a, const fs::path& b, std::string& why) {
    PngImage x = PngIO::Read(a.string()), y = PngIO::Read(b.string());
    if (x.width == 0 || y.width == 0) {
        why = "unreadable: " + a.string() + " or " + b.string();
        return false;
    }
    if (x.width != y.width || x.height != y.height) {
        why = "sizes differ";
        return false;
    }
    size_t differ = 0;
    for (size_t i = 0; i < x.pixels.size(); ++i) differ += !(x.pixels[i] == y.pixels[i]);
    why = std::to_string(differ) + " of " + std::to_string(x.pixels.size()) + " pixels differ";
    return differ == 0;
}

// The saved progress of picture 10101 in a player folder: -1 without any; fails the test when
// the file is not a whole, well-formed save file.
int SavedSteps(const fs::path& user, std::string& problem) {
    const fs::path file = user / "Resume" / "Pictures.json";
    for (const auto& dir : {user / "Resume", user / "Gallery"}) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.path().string().find(".corrupt") != std::string::npos) problem = "a damaged save file: " + e.path().string();
    }
    if (!fs::exists(file)) return -1;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        problem = "not JSON: " + text.str();
        return -2;
    }
    if (!j.contains("10101")) return -1;
    const auto& v = j["10101"]["value"];
    return v["traced"].get<int>() + int(v["colours"].size());
}

// Starts the game with its output in `log`; answers its process id.
pid_t Spawn(const fs::path& user, const std::vector<std::string>& args, const fs::path& log) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("GAME_USER_DATA_DIR=", 0) != 0) env.emplace_back(*e);
    env.push_back("GAME_USER_DATA_DIR=" + user.string());
    env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<std::string> argv = {DRAWGAME_EXE, "--headless", "--width", "270", "--height", "480", "--autoplay", "--svg", "10101"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> a, e;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    for (auto& s : env) e.push_back(s.data());
    e.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, DRAWGAME_EXE, &actions, nullptr, a.data(), e.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The last "saved at" count a run logged (-1: none), and where it said it went on (-1: it did
// not say).
void Logged(const std::string& out, int& lastSaved, int& resumedAt) {
    static const std::regex saved(R"(Resume: picture 10101 saved at (\d+) of \d+ strokes, (\d+) of)");
    static const std::regex resumed(R"(Resume: picture 10101 goes on at (\d+) of \d+ strokes, (\d+) of)");
    lastSaved = resumedAt = -1;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), saved); it != std::sregex_iterator(); ++it)
        lastSaved = std::stoi((*it)[1]) + std::stoi((*it)[2]);
    std::smatch m;
    if (std::regex_search(out, m, resumed)) resumedAt = std::stoi(m[1]) + std::stoi(m[2]);
}
}  // namespace

TEST(ResumeRun, QuitAfterAndTheNextRunsEndWithTheSamePictureAsOneRun) {
    // Bit for bit: the strokes and regions restored are the sprites the level built.
    for (const char* flags : {"--fill auto --pick right", "--fill hand --pick mixed"}) {
        SCOPED_TRACE(flags);
        const fs::path whole = Dir("whole"), parts = Dir("parts");
        fs::remove_all(whole);
        fs::remove_all(parts);
        fs::create_directories(parts);
        RunResult one = RunCommand(Game(whole, std::string(flags) + " --picture-out \"" + (parts / "whole.png").string() + "\""));
        ASSERT_EQ(one.exitCode, 0) << one.out;
        RunResult a = RunCommand(Game(parts, std::string(flags) + " --quit-after 3"));
        EXPECT_EQ(a.exitCode, 0) << a.out;
        EXPECT_NE(a.out.find("autoplay: stopped after 3 strokes and regions, as asked"), std::string::npos) << a.out;
        RunResult b = RunCommand(Game(parts, std::string(flags) + " --quit-after 3"));
        EXPECT_NE(b.out.find("autoplay: resumed picture 10101 at stroke 3 of 5 (3 strokes and regions done)"), std::string::npos)
            << b.out;
        RunResult c = RunCommand(Game(parts, std::string(flags) + " --picture-out \"" + (parts / "parts.png").string() + "\""));
        ASSERT_EQ(c.exitCode, 0) << c.out;
        EXPECT_NE(c.out.find("autoplay: resumed picture 10101 at region 1 of 3 (6 strokes and regions done)"), std::string::npos)
            << c.out;
        std::string why;
        EXPECT_TRUE(SamePixels(parts / "whole.png", parts / "parts.png", why)) << why;
        // Finished: nothing is left to go on with, and the next run starts the picture afresh.
        std::string problem;
        EXPECT_EQ(SavedSteps(parts, problem), -1);
        EXPECT_EQ(problem, "");
        RunResult d = RunCommand(Game(parts, std::string(flags) + " --quit-after 1"));
        EXPECT_EQ(d.out.find("autoplay: resumed"), std::string::npos) << d.out;
    }
}

TEST(ResumeRun, HundredKillsAtRandomMomentsNeverLoseMoreThanTheStepUnderWay) {
    // Four players side by side, 25 kills each, at random moments of a run (seed printed).
    const unsigned seed = unsigned(std::chrono::steady_clock::now().time_since_epoch().count());
    std::cout << "seed " << seed << std::endl;
    const fs::path refDir = Dir("kill-reference");
    fs::remove_all(refDir);
    fs::create_directories(refDir);
    const std::vector<std::string> flags = {"--fill", "auto", "--pick", "right", "--debug"};
    {
        std::vector<std::string> ref = flags;
        ref.insert(ref.end(), {"--picture-out", (refDir / "picture.png").string()});
        pid_t pid = Spawn(refDir / "player", ref, refDir / "log.txt");
        ASSERT_GT(pid, 0);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(refDir / "log.txt");
    }
    constexpr int kPlayers = 4, kKills = 25;
    std::vector<std::string> failures(kPlayers);
    std::vector<int> resumes(kPlayers, 0), finishes(kPlayers, 0);
    std::vector<std::thread> threads;
    for (int p = 0; p < kPlayers; ++p)
        threads.emplace_back([&, p] {
            std::mt19937 random(seed + unsigned(p));
            std::uniform_int_distribution<int> delayMs(0, 160);  // a whole play takes about 0.15 s headless
            const fs::path dir = Dir("kill-" + std::to_string(p)), user = dir / "player";
            fs::remove_all(dir);
            fs::create_directories(dir);
            auto fail = [&](const std::string& why) {
                if (failures[size_t(p)].empty()) failures[size_t(p)] = why;
            };
            int before = -1;  // the saved steps when the run started
            for (int k = 0; k <= kKills && failures[size_t(p)].empty(); ++k) {
                const bool last = k == kKills;  // the last run plays to the end
                std::vector<std::string> args = flags;
                if (last) args.insert(args.end(), {"--picture-out", (dir / "picture.png").string()});
                const fs::path log = dir / ("run" + std::to_string(k) + ".txt");
                pid_t pid = Spawn(user, args, log);
                if (pid <= 0) return fail("the game did not start");
                if (!last) {
                    // One kill in five at any moment from the start (most during the start-up),
                    // the others at a random moment of the play, once the level is loaded.
                    if (random() % 5 != 0) {
                        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                        while (ReadAll(log).find("svg id:10101") == std::string::npos && std::chrono::steady_clock::now() < giveUp &&
                               waitpid(pid, nullptr, WNOHANG) == 0)
                            std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
                    kill(pid, SIGKILL);
                }
                int status = 0;
                waitpid(pid, &status, 0);
                const std::string out = ReadAll(log);
                if (last && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) return fail("the last run failed:\n" + out);
                if (WIFEXITED(status) && out.find("autoplay: level finished") != std::string::npos) ++finishes[size_t(p)];
                std::string problem;
                const int after = SavedSteps(user, problem);
                if (!problem.empty()) return fail("run " + std::to_string(k) + ": " + problem);
                int lastSaved = -1, resumedAt = -1;
                Logged(out, lastSaved, resumedAt);
                // A run that got as far as its level went on where the last one stopped.
                const bool reachedLevel = out.find("svg id:10101") != std::string::npos;
                if (before > 0 && reachedLevel && out.find("goes on at") == std::string::npos && lastSaved >= 0)
                    return fail("run " + std::to_string(k) + " did not resume:\n" + out);
                if (before > 0 && resumedAt >= 0) {
                    ++resumes[size_t(p)];
                    if (resumedAt != before)
                        return fail("run " + std::to_string(k) + " resumed at " + std::to_string(resumedAt) + ", saved " +
                                    std::to_string(before));
                }
                // The kill loses at most the step under way: what the run last said it saved is
                // on disk (or one more, saved just before the kill; none once it finished).
                if (after >= 0 && lastSaved >= 0 && (after < lastSaved || after > lastSaved + 1))
                    return fail("run " + std::to_string(k) + " logged " + std::to_string(lastSaved) + " saved, the file holds " +
                                std::to_string(after));
                if (after >= 0 && lastSaved < 0 && before >= 0 && after != before && after != before + 1)
                    return fail("run " + std::to_string(k) + ": the progress went from " + std::to_string(before) + " to " +
                                std::to_string(after) + " without a word");
                before = after;
            }
            std::string why;
            if (failures[size_t(p)].empty() && !SamePixels(refDir / "picture.png", dir / "picture.png", why))
                fail("the final picture is not the uninterrupted one: " + why);
        });
    for (auto& t : threads) t.join();
    int totalResumes = 0;
    for (int p = 0; p < kPlayers; ++p) {
        EXPECT_EQ(failures[size_t(p)], "") << "player " << p << " (seed " << seed << ")";
        totalResumes += resumes[size_t(p)];
        std::cout << "player " << p << ": " << resumes[size_t(p)] << " resumed runs, " << finishes[size_t(p)]
                  << " finished pictures" << std::endl;
    }
    EXPECT_GT(totalResumes, kPlayers * 5) << "too few runs got far enough to resume (seed " << seed << ")";
}

TEST(GalleryRun, ExportedPicturesAreTheFinishedPicturesInTheirChosenColours) {
    const fs::path user = Dir("gallery"), out = Dir("gallery-out");
    fs::remove_all(user);
    fs::remove_all(out);
    fs::create_directories(out);
    // Mixed picks: every other region wears another candidate than its own colour.
    for (const char* svg : {"10101", "10102"}) {
        RunResult r = RunCommand("GAME_USER_DATA_DIR=\"" + user.string() + "\" \"" + DRAWGAME_EXE +
                                 "\" --headless --width 270 --height 480 --autoplay --fill hand --pick mixed --svg " + svg +
                                 " --picture-out \"" + (out / (std::string("played-") + svg + ".png")).string() + "\" 2>&1");
        ASSERT_EQ(r.exitCode, 0) << r.out;
    }
    RunResult r = RunCommand("GAME_USER_DATA_DIR=\"" + user.string() + "\" \"" + DRAWGAME_EXE + "\" --gallery-export \"" +
                             (out / "export").string() + "\" 2>&1");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("gallery: 2 of 2 pictures written"), std::string::npos) << r.out;
    // Newest first.
    EXPECT_LT(r.out.find("picture-10102.png"), r.out.find("picture-10101.png")) << r.out;
    for (const char* svg : {"10101", "10102"}) {
        std::string why;
        EXPECT_TRUE(SamePixels(out / (std::string("played-") + svg + ".png"), out / "export" / (std::string("picture-") + svg + ".png"), why))
            << svg << ": " << why;
    }
    // An empty gallery writes nothing and says so.
    RunResult none = RunCommand("GAME_USER_DATA_DIR=\"" + (user / "nobody").string() + "\" \"" + DRAWGAME_EXE +
                                "\" --gallery-export \"" + (out / "none").string() + "\" 2>&1");
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_NE(none.out.find("gallery: 0 of 0 pictures written"), std::string::npos) << none.out;
}
