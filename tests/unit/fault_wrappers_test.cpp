/*
 * Checks that the fault wrappers over the in-memory platform fail exactly the calls a test plans
 * and pass the others through. Wrapped supplies, for each port, a list of named operations that
 * succeed unless a fault stops them, and the first test drives each one through the same seven
 * calls. The other tests check that a wrong operation name throws, and that a fault can be limited
 * to a folder and given an error of its own. The wrappers work on the doubles beneath them, so a
 * test can call through a wrapper and look at the double for the effect.
 */
#include "doubles/fault_wrappers.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "doubles/memory_platform.h"

namespace wisket {
namespace {

using testing::Faults;
using testing::FaultyPlatform;
using testing::MemoryPlatform;

// One operation of a wrapped port, called so that it succeeds unless a fault stops it.
struct Operation {
  const char* name;
  std::function<bool()> call;
};

// The doubles behind the wrappers, laid out so that every operation can succeed again and again.
struct Wrapped {
  // The first test calls Delete seven times, which uses up entries 0 to 6 of these 20, so entry 19
  // is still there when GetEntryInfo asks for it afterwards.
  Wrapped() {
    mp.files.AddFile(L"C:\\d\\a.url", "[InternetShortcut]\r\n");
    for (int i = 0; i < 20; ++i) mp.cache.Add(L"http://e.example/" + std::to_wstring(i), 1);
  }
  // Gives a path not used before: new1, new2 and so on. The number also moves on when a fault then
  // fails the call, so no operation meets a path made by an earlier one.
  std::wstring Fresh() { return L"C:\\d\\new" + std::to_wstring(++made); }

  // Each wrapper's operations, by the names its Faults take.
  std::vector<std::pair<Faults*, std::vector<Operation>>> Ports() {
    // The lambdas refer to this object's wrappers and counters, so the list is usable only while
    // the Wrapped lives and stays in place. Operations stand in the order of the name arrays,
    // since the test compares the two lists in order.
    auto& f = w.files;
    auto& p = w.profiles;
    auto& c = w.cache;
    auto& k = w.clock;
    auto& s = w.shell;
    return {
        {&f.faults,
         {{"ListFolder",
           [&f] {
             std::vector<FolderEntry> listed;
             return f.ListFolder(L"C:\\d\\", listed);
           }},
          {"GetAttributes", [&f] { return f.GetAttributes(L"C:\\d\\a.url").has_value(); }},
          {"SetAttributes", [&f] { return f.SetAttributes(L"C:\\d\\a.url", attr::Archive); }},
          {"CreateFolder", [&f, this] { return f.CreateFolder(Fresh()); }},
          {"CopyOver", [&f, this] { return f.CopyOver(L"C:\\d\\a.url", Fresh()); }},
          {"ReadFile",
           [&f] {
             std::string read;
             return f.ReadFile(L"C:\\d\\a.url", read).ok();
           }},
          {"ReplaceContents", [&f] { return f.ReplaceContents(L"C:\\d\\a.url", "x").ok(); }},
          {"IdentifyFolder", [&f] { return f.IdentifyFolder(L"C:\\d").has_value(); }}}},
        {&p.faults,
         {{"Read",
           [&p] {
             std::string read;
             return p.Read(L"C:\\d\\a.url", read).ok();
           }},
          {"Replace", [&p] { return p.Replace(L"C:\\d\\a.url", "y").ok(); }},
          {"Lock",
           [&p] {
             const bool taken = p.Lock().ok();
             // A lock left held could make the next call fail for a reason other than the fault; a
             // failed one has nothing to release.
             if (taken) p.Unlock();
             return taken;
           }}}},
        {&c.faults,
         {{"FindFirst",
           [&c] {
             UrlCacheEntry first;
             const bool found = c.FindFirst(first);
             // Ends the search whether or not an entry was found, so that the next call begins a
             // new one.
             c.FindClose();
             return found;
           }},
          {"FindNext",
           [&c] {
             UrlCacheEntry first, next;
             // FindNext needs a search begun by FindFirst, so each call here counts as a FindFirst
             // too. The count of FindFirst was already checked by then.
             const bool found = c.FindFirst(first) && c.FindNext(next);
             c.FindClose();
             return found;
           }},
          {"Delete",
           [&c, this] { return c.Delete(L"http://e.example/" + std::to_wstring(deleted++)); }},
          {"GetEntryInfo",
           [&c] {
             UrlCacheEntry found;
             return c.GetEntryInfo(L"http://e.example/19", found);
           }}}},
        {&k.faults,
         {{"SystemTimeToFileTime",
           [&k] { return k.SystemTimeToFileTime(k.LocalTime()).has_value(); }},
          {"LocalFileTimeToFileTime", [&k] { return k.LocalFileTimeToFileTime(1000).has_value(); }},
          {"LocalTimeToUtc", [&k] { return k.LocalTimeToUtc(k.LocalTime()).has_value(); }}}},
        {&s.faults,
         {{"SpecialFolder", [&s] { return !s.SpecialFolder(kCsidlFavorites).empty(); }},
          {"LoginName", [&s] { return !s.LoginName().empty(); }},
          {"StartProgram", [&s] { return s.StartProgram(L"C:\\Wiskrun.exe").ok(); }}}},
    };
  }

  MemoryPlatform mp;
  // Built on mp.sys, so mp has to be declared first: members are initialised in the order of
  // declaration.
  FaultyPlatform w{mp.sys};
  int made = 0, deleted = 0;
};

TEST(FaultWrappersTest, EveryOperationOfEveryPortFailsByItsNameOnceOrFromThenOn) {
  // The rows follow the order of Ports(), because each port is compared with the row of the same
  // index.
  const std::vector<std::vector<std::string>> names = {
      {std::begin(testing::kFileSystemOperations), std::end(testing::kFileSystemOperations)},
      {std::begin(testing::kProfileFilesOperations), std::end(testing::kProfileFilesOperations)},
      {std::begin(testing::kUrlCacheOperations), std::end(testing::kUrlCacheOperations)},
      {std::begin(testing::kClockOperations), std::end(testing::kClockOperations)},
      {std::begin(testing::kShellOperations), std::end(testing::kShellOperations)},
  };
  Wrapped world;
  auto ports = world.Ports();
  // The loop indexes names by port, so a difference in length has to stop the test here.
  ASSERT_EQ(ports.size(), names.size());
  for (std::size_t port = 0; port < ports.size(); ++port) {
    Faults& faults = *ports[port].first;
    std::vector<std::string> covered;
    for (const Operation& op : ports[port].second) {
      SCOPED_TRACE(op.name);
      covered.emplace_back(op.name);
      EXPECT_TRUE(op.call()) << "passed through";
      // The 2 counts from the plan, not from the first call ever made: one call has already
      // passed, yet the next one succeeds and the one after it fails.
      faults.FailOnce(op.name, 2);
      EXPECT_TRUE(op.call());
      EXPECT_FALSE(op.call()) << "the second call from the plan fails";
      EXPECT_TRUE(op.call()) << "once only";
      faults.FailFrom(op.name);
      EXPECT_FALSE(op.call());
      EXPECT_FALSE(op.call()) << "from then on";
      faults.Clear();
      EXPECT_TRUE(op.call());
      // One call before the plans, three after FailOnce, two after FailFrom and one after Clear
      // make 7: failed calls count too, and Clear does not reset the number.
      EXPECT_EQ(faults.Calls(op.name), 7);
    }
    EXPECT_EQ(covered, names[port]) << "every operation the port's faults name, and no other";
  }
}

TEST(FaultWrappersTest, AMisspeltFaultNameFailsTheTestAndSaysWhichNamesThereAre) {
  MemoryPlatform mp;
  FaultyPlatform w{mp.sys};
  for (Faults* faults : {&w.files.faults, &mp.files.faults}) {
    EXPECT_THROW(faults->FailOnce("ReplaceContent"), std::invalid_argument);
    EXPECT_THROW(faults->FailFrom("replacecontents"), std::invalid_argument) << "case counts";
    // Replace belongs to the profile files and is also how ReplaceContents begins, so a name has
    // to match in full.
    EXPECT_THROW(faults->Calls("Replace"), std::invalid_argument) << "another port's operation";
  }
  try {
    w.profiles.faults.FailOnce("Lcok");
    // Reached only when nothing was thrown; without it an accepted name would pass the test
    // unnoticed.
    ADD_FAILURE() << "accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("\"Lcok\""), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Read, Replace, Lock"), std::string::npos) << e.what();
  }
  EXPECT_THROW(w.files.faults.FailOnce("ReadFile").Interrupted(4000), std::invalid_argument)
      << "a read leaves no copy";
}

TEST(FaultWrappersTest, AFaultBelowAFolderFailsOnlyCallsThereWithTheErrorAsked) {
  MemoryPlatform mp;
  FaultyPlatform w{mp.sys};
  const std::wstring folder = L"C:\\Program Files\\Wisket";
  for (const wchar_t* file : {L"\\Wiskrun.set", L"2\\Wiskrun.set", L"\\Sub\\b.txt"})
    mp.files.AddFile(folder + file, "old");
  // Calls outside the folder are not counted, so 2 means the second call below it. The cases
  // therefore depend on their order: Wisket2 is passed over, Sub\b.txt is the first, the path in
  // capitals is the second and fails, and the last one passes again.
  w.files.faults.FailOnce("ReplaceContents", 2).Below(folder).As(5, L"Access is denied.");
  const struct Case {
    std::wstring path;
    bool fails;
    const char* why;
  } cases[] = {
      {folder + L"2\\Wiskrun.set", false, "a folder whose name only begins the same"},
      {folder + L"\\Sub\\b.txt", false, "below it, the first such call"},
      {L"C:\\PROGRAM FILES\\WISKET\\Wiskrun.set", true, "the second, case ignored"},
      {folder + L"\\Wiskrun.set", false, "once only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Status st = w.files.ReplaceContents(c.path, "new");
    EXPECT_EQ(!st.ok(), c.fails);
    if (!c.fails) continue;
    EXPECT_EQ(st.code(), 5u);
    EXPECT_EQ(st.systemText(), L"Access is denied.");
    EXPECT_NE(st.message().find(c.path), std::wstring::npos) << "names the file";
    // No earlier case wrote to this file, so it would hold "new" only if the failing call had
    // reached the double.
    EXPECT_EQ(mp.files.Content(folder + L"\\Wiskrun.set"), "old") << "the service is not called";
  }
}

}  // namespace
}  // namespace wisket
