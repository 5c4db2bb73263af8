#include "settings/frm_setting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "doubles/memory_platform.h"

namespace wisket {
namespace {

using testing::MemoryPlatform;

const wchar_t kSettingsPath[] = L"C:\\Program Files\\Wisket\\Wiskrun.set";
const wchar_t kCleanerPath[] = L"C:\\Program Files\\Wisket\\Wiskrun.exe";

const char* Name(Ctl c) {
  static const char* const kNames[] = {
      "TabStrip1", "fraStage0", "fraStage1", "fraRun",  "chkRun0",   "chkRun1",
      "chkRun2",   "chkRun3",   "fraLAP0",   "chkLAP0", "lblDay0",   "txtDay0",
      "updDay0",   "fraLAP1",   "chkLAP1",   "lblDay1", "txtDay1",   "updDay1",
      "chkRoot",   "fraRoot",   "lblHead0",  "txtOrg",  "lblHead1",  "txtStr",
      "Label3",    "lblHead2",  "trvBm",     "cmdOk",   "cmdCancel", "cmdPreview"};
  static_assert(sizeof kNames / sizeof kNames[0] == kControlCount);
  return kNames[static_cast<int>(c)];
}

std::string Narrow(const std::wstring& text) {
  std::string s;
  // One question mark for each unit outside ASCII, so the length of a text survives although its
  // characters do not.
  for (wchar_t c : text) s += c < 128 ? static_cast<char>(c) : '?';
  return s;
}

// Records every call as one line, in order.
class RecordingSettingView final : public SettingView {
 public:
  void SetEnabled(Ctl c, bool enabled) override {
    Log(std::string(enabled ? "enable " : "disable ") + Name(c));
  }
  void SetValue(Ctl c, int value) override {
    Log(std::string("value ") + Name(c) + "=" + std::to_string(value));
  }
  void SetText(Ctl c, const std::wstring& text) override {
    Log(std::string("text ") + Name(c) + "=" + Narrow(text));
  }
  void SetSpinner(int index, int value) override {
    Log("spinner " + std::to_string(index) + "=" + std::to_string(value));
  }
  void SelectText(Ctl c, int start, int length) override {
    Log(std::string("select ") + Name(c) + " " + std::to_string(start) + "," +
        std::to_string(length));
  }
  void SetFocus(Ctl c) override { Log(std::string("focus ") + Name(c)); }
  void PlacePage(int page, int left, bool visible) override {
    Log("page " + std::to_string(page) + " at " + std::to_string(left) +
        (visible ? " shown" : " hidden"));
  }
  void BringToFront(int page) override { Log("front " + std::to_string(page)); }
  void RepaintNow(int page) override { Log("repaint " + std::to_string(page)); }
  void SetPointer(Pointer p) override {
    Log(p == Pointer::Hourglass ? "hourglass" : "normal pointer");
  }
  void ShowMessage(const std::wstring& text, const std::wstring& title,
                   MessageStyle style) override {
    Log("message " + Narrow(text) + "|" + Narrow(title) + "|" +
        std::to_string(static_cast<int>(style)));
  }
  void Close() override { Log("close"); }
  void ShowProgress(const std::wstring& text) override { Log("progress " + Narrow(text)); }
  void AnswerEvents() override {
    Log("answer");
    if (onAnswer) onAnswer();
  }
  std::function<void()> onAnswer;

  // Lines that start with `prefix`, in order.
  std::vector<std::string> Only(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : log)
      if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
  }
  bool Has(const std::string& line) const {
    for (const std::string& l : log)
      if (l == line) return true;
    return false;
  }

  std::vector<std::string> log;
  std::vector<std::string>* shared = nullptr;  // a log shared with the tree, for ordering

 private:
  void Log(const std::string& line) {
    // Lines go to both logs. Clearing one leaves the other as it is, so a test clears the one it
    // compares.
    log.push_back(line);
    if (shared) shared->push_back(line);
  }
};

class FakeTree final : public TreePage {
 public:
  int NodeCount() const override { return nodes; }
  void LoadTree(const std::wstring& path) override {
    loads.push_back(path);
    nodes = nodesAfterLoad;
    if (shared) shared->push_back("load tree");
  }
  bool MarksChanged() const override { return changed; }
  std::vector<UnwrittenShortcut> WriteMarks(const MarkProgress&) override {
    ++marksWritten;
    if (shared) shared->push_back("write marks");
    return {};
  }

  int nodes = 0;
  int nodesAfterLoad = 1;
  bool changed = false;
  int marksWritten = 0;
  std::vector<std::wstring> loads;
  std::vector<std::string>* shared = nullptr;
};

class FrmSettingTest : public ::testing::Test {
 protected:
  void WriteFile(const std::string& bytes) { sys.files.AddFile(kSettingsPath, bytes); }
  std::string File() const { return sys.files.Content(kSettingsPath); }
  frmSetting::Opening Open(const std::string& bytes) {
    // The bytes are in place before Form_Load reads them. Its result is handed back so that a test
    // can assert whether the form did open.
    WriteFile(bytes);
    return form.Form_Load();
  }
  // The user types into a day box and then moves the focus to OK.
  void TypeAndLeave(int index, const std::wstring& text) {
    form.FocusArrived(txtDay(index));
    form.TextChanged(txtDay(index), text);
    form.FocusArrived(Ctl::cmdOk);
  }

  MemoryPlatform sys;
  FakeTree tree;
  RecordingSettingView view;
  // Works on the doubles above, so it stays declared after them. The last argument is the decimal
  // separator used for the day boxes.
  frmSetting form{sys.sys, tree, view, L"."};
};

TEST_F(FrmSettingTest, OnlyTheOldCacheBoxTickedEnablesGroupZeroAlone) {
  ASSERT_EQ(Open(" 32 \r\nne\r\nhomepage|members\r\n"), frmSetting::Opening::Show);

  for (Ctl c :
       {Ctl::chkRun0, Ctl::chkRun1, Ctl::chkRun2, Ctl::chkRun3, Ctl::chkRoot, Ctl::chkLAP1}) {
    SCOPED_TRACE(Name(c));
    EXPECT_EQ(form.Value(c), Unchecked);
  }
  EXPECT_EQ(form.Value(Ctl::chkLAP0), Checked);
  for (Ctl c : {Ctl::lblDay0, Ctl::txtDay0, Ctl::updDay0, Ctl::fraLAP0, Ctl::chkLAP0, Ctl::chkLAP1,
                Ctl::chkRoot}) {
    SCOPED_TRACE(Name(c));
    EXPECT_TRUE(form.Enabled(c));
  }
  // Every label greys with its box, the root links' labels and hint as the day boxes' labels.
  for (Ctl c : {Ctl::lblDay1, Ctl::txtDay1, Ctl::updDay1, Ctl::fraLAP1, Ctl::lblHead0, Ctl::txtOrg,
                Ctl::lblHead1, Ctl::txtStr, Ctl::Label3, Ctl::fraRoot}) {
    SCOPED_TRACE(Name(c));
    EXPECT_FALSE(form.Enabled(c));
  }
  EXPECT_EQ(form.Text(Ctl::txtOrg), L"ne");
  EXPECT_EQ(form.Text(Ctl::txtStr), L"homepage|members");
  // The rules ran for the tick and then once more, in their fixed orders.
  EXPECT_EQ(view.Only("enable ").size() + view.Only("disable ").size(), 4u + 4 + 4 + 6);
  const std::vector<std::string> tail(view.log.end() - 14, view.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "enable lblDay0", "enable txtDay0", "enable updDay0", "enable fraLAP0",
                      "disable lblDay1", "disable txtDay1", "disable updDay1", "disable fraLAP1",
                      "disable lblHead0", "disable txtOrg", "disable lblHead1", "disable txtStr",
                      "disable Label3", "disable fraRoot"}));

  view.log.clear();
  form.Click(Ctl::chkRoot);
  EXPECT_EQ(form.Value(Ctl::chkRoot), Checked);
  EXPECT_EQ(view.log, (std::vector<std::string>{
                          "value chkRoot=1", "enable fraRoot", "enable lblHead0", "enable txtOrg",
                          "enable lblHead1", "enable txtStr", "enable Label3"}));
  form.Click(Ctl::chkRoot);
  EXPECT_FALSE(form.Enabled(Ctl::txtOrg) || form.Enabled(Ctl::lblHead1));
  form.Click(Ctl::chkLAP1);
  EXPECT_TRUE(form.Enabled(Ctl::txtDay1) && form.Enabled(Ctl::fraLAP1));
  form.Click(Ctl::chkLAP0);
  EXPECT_FALSE(form.Enabled(Ctl::updDay0) || form.Enabled(Ctl::lblDay0));
  EXPECT_TRUE(form.Enabled(Ctl::chkLAP0));
}

TEST_F(FrmSettingTest, AllBitsTickSevenBoxesInBitOrderAndWriteBack127) {
  // 255 has one bit more than there are boxes. The ticks keep 1 + 2 + 4 + 8 + 16 + 32 + 64 = 127,
  // so bit 128 is lost on saving, and the number is written with a blank on either side although
  // it was read without.
  ASSERT_EQ(Open("255\r\n\r\n\r\n100\r\n40\r\n"), frmSetting::Opening::Show);
  EXPECT_EQ(view.Only("value "),
            (std::vector<std::string>{"value chkRun0=1", "value chkRun1=1", "value chkRun2=1",
                                      "value chkRoot=1", "value chkRun3=1", "value chkLAP0=1",
                                      "value chkLAP1=1"}));
  EXPECT_EQ(form.Text(Ctl::txtDay0), L"100");
  EXPECT_EQ(form.Text(Ctl::txtDay1), L"40");
  for (int i = 0; i < kControlCount; ++i) EXPECT_TRUE(form.Enabled(static_cast<Ctl>(i)));

  form.cmdOk_Click();
  EXPECT_EQ(File(), " 127 \r\n\r\n\r\n100\r\n40\r\n");
  EXPECT_TRUE(form.Closed());
}

TEST_F(FrmSettingTest, ThreeLineFileKeepsTheStartingDaysAndOkWritesAllFiveLines) {
  // Three lines are enough: the day counts then start at 180 and 90. A bar at the end of a list is
  // dropped and one at the start is kept, so ne|co| is saved as ne|co and |x stays unchanged.
  ASSERT_EQ(Open(" 0 \r\nne|co|\r\n|x\r\n"), frmSetting::Opening::Show);
  EXPECT_EQ(form.Text(Ctl::txtDay0), L"180");
  EXPECT_EQ(form.Text(Ctl::txtDay1), L"90");
  EXPECT_EQ(form.SpinnerValue(0), 180);
  EXPECT_EQ(form.SpinnerValue(1), 90);

  form.cmdOk_Click();
  EXPECT_EQ(File(), " 0 \r\nne|co\r\n|x\r\n180\r\n90\r\n");
  EXPECT_TRUE(sys.shell.started.empty());
}

TEST_F(FrmSettingTest, DayCountsOutsideTheRangeFromTheFileComeToTheNearerBound) {
  // 96 is 32 + 64, so both day groups are enabled. 1000 is cut to 720 and -3 raised to 0 while
  // loading, before a box is touched.
  ASSERT_EQ(Open(" 96 \r\n\r\n\r\n1000\r\n-3\r\n"), frmSetting::Opening::Show);
  EXPECT_EQ(form.Text(Ctl::txtDay0), L"720");
  EXPECT_EQ(form.Text(Ctl::txtDay1), L"0");
  form.cmdOk_Click();
  EXPECT_EQ(File(), " 96 \r\n\r\n\r\n720\r\n0\r\n");
}

TEST_F(FrmSettingTest, DayBoxTextsSetTheSpinnerAndAreCorrectedWhenLeft) {
  // Typing moves the spinner at once, rounded and held within 0 to 720, but the text is left alone
  // until the focus moves on. Even then it is rewritten only if the number itself is out of range:
  // 2.51 stays in the box with the spinner on 3, whereas 720.4 would round to 720 but lies above
  // it, so the text becomes 720.
  struct Case {
    std::wstring typed;
    int spinnerWhileTyped;
    std::wstring afterLeaving;
    int spinnerAfter;
    const char* why;
  };
  const Case kCases[] = {
      {L"80", 80, L"80", 80, "in range: kept"},
      {L"999", 720, L"720", 720, "above the range: the maximum"},
      {L"-5", 0, L"0", 0, "below the range: the minimum"},
      {L"720", 720, L"720", 720, "the maximum itself"},
      {L"0", 0, L"0", 0, "the minimum itself"},
      {L"1.5", 2, L"1.5", 2, "a half goes to the even neighbour, up"},
      {L"2.5", 2, L"2.5", 2, "a half goes to the even neighbour, down"},
      {L"2.51", 3, L"2.51", 3, "more than a half rounds up"},
      {L".5", 0, L".5", 0, "no whole digits"},
      {L"7.", 7, L"7.", 7, "a trailing separator"},
      {L" 12 ", 12, L" 12 ", 12, "blanks around the number"},
      {L"+9", 9, L"+9", 9, "a plus sign"},
      {L"007", 7, L"007", 7, "leading zeros"},
      {L"720.4", 720, L"720", 720, "a fraction above the maximum is above it"},
      {L"-0.3", 0, L"0", 0, "a fraction below zero is below it"},
      {L"-0", 0, L"-0", 0, "minus zero is zero"},
      {L"99999999999999", 720, L"720", 720, "far too long a number"},
      {L"\uFF11\uFF12", 12, L"\uFF11\uFF12", 12,
       "full-width digits, as an input method types them"},
      {L"\uFF0D\uFF15", 0, L"0", 0, "a full-width minus"},
      {L"\u2212\uFF13", 0, L"0", 0, "the minus sign"},
      {L"\uFF0B\uFF19\uFF19\uFF19", 720, L"720", 720, "a full-width plus, above the range"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    MemoryPlatform p;
    FakeTree t;
    RecordingSettingView v;
    frmSetting f(p.sys, t, v, L".");
    p.files.AddFile(kSettingsPath, " 96 \r\n\r\n\r\n");
    ASSERT_EQ(f.Form_Load(), frmSetting::Opening::Show);
    f.FocusArrived(Ctl::txtDay1);
    f.TextChanged(Ctl::txtDay1, c.typed);
    EXPECT_EQ(f.SpinnerValue(1), c.spinnerWhileTyped);
    EXPECT_EQ(f.Text(Ctl::txtDay1), c.typed) << "typing never rewrites the box";
    // Leaving a box is known from the arrival at the next control. The result tells the caller
    // whether the focus may stay there.
    EXPECT_TRUE(f.FocusArrived(Ctl::txtOrg));
    EXPECT_EQ(f.Text(Ctl::txtDay1), c.afterLeaving);
    EXPECT_EQ(f.SpinnerValue(1), c.spinnerAfter);
    EXPECT_EQ(f.SpinnerValue(0), 180) << "the other box is untouched";
  }
}

TEST_F(FrmSettingTest, TheLocalesDecimalSeparatorIsTheOneThatCounts) {
  frmSetting comma(sys.sys, tree, view, L",");
  WriteFile(" 32 \r\n\r\n\r\n");
  ASSERT_EQ(comma.Form_Load(), frmSetting::Opening::Show);
  comma.TextChanged(Ctl::txtDay0, L"3,5");
  EXPECT_EQ(comma.SpinnerValue(0), 4);
  comma.TextChanged(Ctl::txtDay0, L"3.5");
  EXPECT_EQ(comma.SpinnerValue(0), 4) << "not a number here: the spinner keeps its value";
  // The refusal is what shows that the text is no number, since 3.5 would round to 4 as well. The
  // check runs although txtDay0 was never reported as focused.
  EXPECT_FALSE(comma.FocusArrived(Ctl::cmdOk));
}

TEST_F(FrmSettingTest, TextsThatAreNotNumbersBlockOkAndTheTabButNotCancel) {
  // Each text fails as a number when the separator is a point: nothing at all, letters, a sign or
  // separator alone, two separators, a foreign one, an inner blank, a sign at the end.
  for (const std::wstring text : {L"", L"ab", L"-", L".", L"1.2.3", L"1,5", L"1 2", L"5-"}) {
    SCOPED_TRACE("\"" + Narrow(text) + "\"");
    MemoryPlatform p;
    FakeTree t;
    RecordingSettingView v;
    frmSetting f(p.sys, t, v, L".");
    // 48 is 16 + 32: group zero is enabled and chkRun1, the box clicked below, starts without its
    // tick.
    p.files.AddFile(kSettingsPath, " 48 \r\n\r\n\r\n100\r\n40\r\n");
    ASSERT_EQ(f.Form_Load(), frmSetting::Opening::Show);
    f.FocusArrived(Ctl::txtDay0);
    f.TextChanged(Ctl::txtDay0, text);
    EXPECT_EQ(f.SpinnerValue(0), 100) << "the spinner keeps its value";
    v.log.clear();

    EXPECT_FALSE(f.FocusArrived(Ctl::cmdOk));
    // The selection comes first, then the focus. Its length is 3 for every text of the list, the
    // empty one included.
    EXPECT_EQ(v.log, (std::vector<std::string>{"select txtDay0 0,3", "focus txtDay0"}));
    // The form does not count on the caller heeding the refused focus: OK, the tab and a click
    // each check the box again by themselves.
    f.cmdOk_Click();
    EXPECT_FALSE(f.Closed());
    EXPECT_FALSE(f.TabChanging());
    EXPECT_FALSE(f.FocusArrived(Ctl::chkRun1));
    f.Click(Ctl::chkRun1);
    EXPECT_EQ(f.Value(Ctl::chkRun1), Unchecked) << "a click on a box is dropped too";
    EXPECT_EQ(f.Text(Ctl::txtDay0), text) << "the text is left for the user to mend";
    EXPECT_TRUE(f.FocusArrived(Ctl::trvBm)) << "the tree does not validate";
    EXPECT_EQ(p.files.Content(kSettingsPath), " 48 \r\n\r\n\r\n100\r\n40\r\n");

    EXPECT_TRUE(f.FocusArrived(Ctl::cmdCancel));
    f.cmdCancel_Click();
    EXPECT_TRUE(f.Closed());
    EXPECT_EQ(p.files.Content(kSettingsPath), " 48 \r\n\r\n\r\n100\r\n40\r\n");
    // Equal bytes could also come from a rewrite, so the number of writes is checked as well.
    EXPECT_EQ(p.files.faults.Calls("ReplaceContents"), 0);
  }
}

TEST_F(FrmSettingTest, AMendedBoxLetsOkWriteAndMovingBetweenBoxesValidates) {
  ASSERT_EQ(Open(" 96 \r\n\r\n\r\n"), frmSetting::Opening::Show);
  form.FocusArrived(Ctl::txtDay0);
  form.TextChanged(Ctl::txtDay0, L"ab");
  EXPECT_FALSE(form.FocusArrived(Ctl::txtDay1)) << "the other day box validates too";
  form.TextChanged(Ctl::txtDay0, L"30");
  EXPECT_TRUE(form.FocusArrived(Ctl::txtDay1));
  form.TextChanged(Ctl::txtDay1, L"800");
  // Enter presses OK without moving the focus: OK validates by itself.
  form.cmdOk_Click();
  EXPECT_EQ(File(), " 96 \r\n\r\n\r\n30\r\n720\r\n");
}

TEST_F(FrmSettingTest, OkWritesMarksOnlyWhenTheTreeHoldsNodesAndAMarkChanged) {
  struct Case {
    bool showTree;
    int nodesAfterLoad;
    bool changed;
    int marks;
    const char* why;
  };
  // Marks are written when the tree has nodes and also reports a change; the first four rows break
  // one condition or both. A tree never shown has no nodes whatever nodesAfterLoad says, because
  // nothing loaded it.
  const Case kCases[] = {
      {false, 1, false, 0, "tree never shown"},
      {false, 0, true, 0, "tree never shown, even if the tree says changed"},
      {true, 3, false, 0, "shown, nothing changed"},
      {true, 0, true, 0, "empty tree"},
      {true, 3, true, 1, "shown and changed"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    MemoryPlatform p;
    FakeTree t;
    RecordingSettingView v;
    std::vector<std::string> order;
    // One log for both doubles, as two separate ones could not show that the marks are written
    // between the two pointer changes.
    v.shared = t.shared = &order;
    t.nodesAfterLoad = c.nodesAfterLoad;
    frmSetting f(p.sys, t, v, L".");
    p.files.AddFile(kSettingsPath, " 16 \r\n\r\n\r\n");
    ASSERT_EQ(f.Form_Load(), frmSetting::Opening::Show);
    if (c.showTree) f.TabStrip1_Click(2);
    // Set after the tab click, so the change is made in a loaded tree; clearing the log then
    // leaves the steps of OK alone.
    t.changed = c.changed;
    order.clear();
    f.cmdOk_Click();
    EXPECT_EQ(t.marksWritten, c.marks);
    EXPECT_EQ(p.files.Content(kSettingsPath), " 16 \r\n\r\n\r\n180\r\n90\r\n");
    std::vector<std::string> expected = {"hourglass"};
    if (c.marks) expected.emplace_back("write marks");
    expected.insert(expected.end(), {"normal pointer", "close"});
    EXPECT_EQ(order, expected);
    EXPECT_EQ(p.shell.started, std::vector<std::wstring>{kCleanerPath});
  }
}

TEST_F(FrmSettingTest, TheCleanerStartsOnlyWithItsBox) {
  ASSERT_EQ(Open(" 111 \r\n\r\n\r\n"), frmSetting::Opening::Show);
  form.cmdOk_Click();
  EXPECT_TRUE(sys.shell.started.empty()) << "every bit but 16";

  MemoryPlatform p;
  RecordingSettingView v;
  frmSetting f(p.sys, tree, v, L".");
  // The folder already ends in a separator, and the expected paths below have only that one.
  p.shell.programFolder = L"D:\\";
  p.files.AddFile(L"D:\\Wiskrun.set", " 0 \r\n\r\n\r\n");
  ASSERT_EQ(f.Form_Load(), frmSetting::Opening::Show);
  f.Click(Ctl::chkRun3);
  f.cmdOk_Click();
  EXPECT_EQ(p.files.Content(L"D:\\Wiskrun.set"), " 16 \r\n\r\n\r\n180\r\n90\r\n");
  EXPECT_EQ(p.shell.started, std::vector<std::wstring>{L"D:\\Wiskrun.exe"});
  EXPECT_EQ(v.log.back(), "close") << "started after the window closed";
  EXPECT_TRUE(p.shell.errors.empty());
}

TEST_F(FrmSettingTest, AFailedSaveKeepsTheWindowAndTheSecondOkWritesEverything) {
  tree.nodesAfterLoad = 2;
  ASSERT_EQ(Open(" 16 \r\nold\r\n\r\n"), frmSetting::Opening::Show);
  form.TabStrip1_Click(2);
  tree.changed = true;
  form.Click(Ctl::chkRun0);
  sys.files.faults.FailOnce("ReplaceContents");
  form.cmdOk_Click();
  EXPECT_EQ(tree.marksWritten, 0) << "marks only after the settings file";
  EXPECT_TRUE(sys.shell.started.empty());
  ASSERT_EQ(sys.shell.errors.size(), 1u);
  EXPECT_NE(sys.shell.errors[0].find(kSettingsPath), std::wstring::npos);
  EXPECT_NE(sys.shell.errors[0].find(L"press OK again"), std::wstring::npos) << "what to do";
  EXPECT_EQ(File(), " 16 \r\nold\r\n\r\n") << "the old file stays whole";
  EXPECT_FALSE(form.Closed());
  EXPECT_FALSE(view.Has("close"));
  EXPECT_EQ(form.Value(Ctl::chkRun0), Checked) << "the user's tick is still there";
  EXPECT_EQ(form.CurrentPointer(), Pointer::Normal);
  EXPECT_EQ(form.ExitCode(), 1);

  form.cmdOk_Click();
  // 16 + 1 = 17: the tick made before the failure is saved, and the two day lines are added to the
  // three-line file.
  EXPECT_EQ(File(), " 17 \r\nold\r\n\r\n180\r\n90\r\n");
  EXPECT_EQ(tree.marksWritten, 1);
  EXPECT_EQ(sys.shell.started, std::vector<std::wstring>{kCleanerPath});
  EXPECT_TRUE(form.Closed());
  EXPECT_EQ(form.ExitCode(), 0) << "the last OK succeeded";
}

TEST_F(FrmSettingTest, TextTheCodePageCannotStoreSendsTheFocusToItsBox) {
  // A code page that holds ASCII alone stands for 932 refusing "é".
  struct Case {
    Ctl box;
    const char* label;
  } const kCases[] = {{Ctl::txtOrg, "\"Except organizations\""},
                      {Ctl::txtStr, "\"Except server names containing\""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(Name(c.box));
    MemoryPlatform p;
    p.ansi.asciiOnly = true;
    RecordingSettingView v;
    frmSetting f(p.sys, tree, v, L".");
    // Bit 8 enables both text boxes. Each row changes one of them, so the other still holds plain
    // ASCII and the message must name the right box.
    p.files.AddFile(kSettingsPath, " 8 \r\nne\r\nwww\r\n");
    ASSERT_EQ(f.Form_Load(), frmSetting::Opening::Show);
    f.TextChanged(c.box, L"caf\u00E9");
    f.cmdOk_Click();
    ASSERT_EQ(p.shell.errors.size(), 1u);
    EXPECT_NE(Narrow(p.shell.errors[0]).find(c.label), std::string::npos) << "names the box";
    EXPECT_EQ(p.shell.errors[0].find(kSettingsPath), std::wstring::npos) << "no path needed";
    EXPECT_EQ(v.Only("focus "), std::vector<std::string>{std::string("focus ") + Name(c.box)});
    EXPECT_TRUE(v.Has(std::string("select ") + Name(c.box) + " 0,4"));
    EXPECT_FALSE(f.Closed());
    EXPECT_EQ(f.Text(c.box), L"caf\u00E9") << "the text stays for the user to change";
    EXPECT_EQ(p.files.Content(kSettingsPath), " 8 \r\nne\r\nwww\r\n");
  }
}

TEST_F(FrmSettingTest, AStartFailureIsReportedAfterEverythingWasWritten) {
  tree.nodesAfterLoad = 2;
  ASSERT_EQ(Open(" 16 \r\n\r\n\r\n"), frmSetting::Opening::Show);
  form.TabStrip1_Click(2);
  tree.changed = true;
  // The start comes last: by then settings and marks are stored, and its failure takes nothing
  // back.
  sys.shell.faults.FailOnce("StartProgram");
  form.cmdOk_Click();
  EXPECT_EQ(tree.marksWritten, 1);
  EXPECT_EQ(File(), " 16 \r\n\r\n\r\n180\r\n90\r\n");
  ASSERT_EQ(sys.shell.errors.size(), 1u);
  EXPECT_NE(sys.shell.errors[0].find(kCleanerPath), std::wstring::npos);
  EXPECT_NE(sys.shell.errors[0].find(L"cannot find the file"), std::wstring::npos);
}

TEST_F(FrmSettingTest, ASecondInstanceEndsBeforeReadingOrShowingAnything) {
  sys.shell.anotherInstance = true;
  EXPECT_EQ(Open(" 127 \r\n\r\n\r\n"), frmSetting::Opening::AnotherInstance);
  // Open has put a readable file in place, so the absence of reads means that the instance check
  // comes first.
  EXPECT_EQ(sys.files.faults.Calls("ReadFile"), 0);
  EXPECT_TRUE(view.log.empty());
  EXPECT_TRUE(sys.shell.errors.empty());
}

TEST_F(FrmSettingTest, AnUnreadableFileIsReportedByNameBeforeTheWindowShows) {
  struct Case {
    const char* body;  // nullptr: no file
    const char* why;
  };
  // Files of three and of five lines are accepted, as the tests above show, but four are not: one
  // day count without the other is an error.
  const Case kCases[] = {{nullptr, "missing"},
                         {"abc\r\n\r\n\r\n", "line 1 not a number"},
                         {" 1 \r\nx\r\n", "ends before line 3"},
                         {" 1 \r\n\r\n\r\n4\r\n", "four lines"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    MemoryPlatform p;
    RecordingSettingView v;
    frmSetting f(p.sys, tree, v, L".");
    if (c.body) p.files.AddFile(kSettingsPath, c.body);
    EXPECT_EQ(f.Form_Load(), frmSetting::Opening::SettingsFailed);
    ASSERT_EQ(p.shell.errors.size(), 1u);
    EXPECT_NE(p.shell.errors[0].find(kSettingsPath), std::wstring::npos);
    EXPECT_TRUE(v.Only("value ").empty());
    // A file that could not be understood is left as it is, not replaced by starting values.
    EXPECT_EQ(p.files.faults.Calls("ReplaceContents"), 0);
  }
}

TEST_F(FrmSettingTest, TabTwoLooksUpTheFavouritesOnceAndTabOneComesBack) {
  std::vector<std::string> order;
  view.shared = tree.shared = &order;
  ASSERT_EQ(Open(" 0 \r\n\r\n\r\n"), frmSetting::Opening::Show);
  EXPECT_TRUE(form.PageVisible(0));
  EXPECT_EQ(form.PageLeft(0), kPageStartLeft);
  EXPECT_FALSE(form.PageVisible(1));
  order.clear();

  form.TabStrip1_Click(2);
  // Tab 2 shows page 1: tabs count from 1, pages from 0. The old page goes to 7000 before the new
  // one comes to 285, and the new page is repainted before the hourglass and the load, so it is
  // drawn by the time the tree fills.
  EXPECT_EQ(order,
            (std::vector<std::string>{"page 0 at 7000 hidden", "page 1 at 285 shown", "front 1",
                                      "repaint 1", "hourglass", "load tree", "normal pointer"}));
  EXPECT_EQ(tree.loads, std::vector<std::wstring>{L"C:\\users\\me\\Favorites\\"});
  EXPECT_EQ(form.FavoritesPath(), L"C:\\users\\me\\Favorites\\");
  order.clear();

  form.TabStrip1_Click(1);
  EXPECT_EQ(order,
            (std::vector<std::string>{"page 1 at 7000 hidden", "page 0 at 285 shown", "front 0"}));
  form.TabStrip1_Click(2);
  EXPECT_EQ(tree.loads.size(), 1u) << "the tree is filled once";
  EXPECT_EQ(sys.shell.specialFolderCalls, 1);
  EXPECT_EQ(form.SelectedTab(), 2);
  order.clear();
  form.TabStrip1_Click(3);
  // There is no third page, so the click is dropped without a single call to the view.
  EXPECT_TRUE(order.empty());
}

TEST_F(FrmSettingTest, WithoutFavouritesTheFirstVisitToTabTwoWarnsUnderTheWindowsTitle) {
  sys.shell.favorites = L"";
  ASSERT_EQ(Open(" 0 \r\n\r\n\r\n"), frmSetting::Opening::Show);
  for (int visit = 0; visit < 2; ++visit) {
    view.log.clear();
    form.TabStrip1_Click(2);
    const std::vector<std::string> once = {
        "message Failed to get Favorites path.|Internet Explorer Wisket Settings|48"};
    EXPECT_EQ(view.Only("message "), visit == 0 ? once : std::vector<std::string>{});
    EXPECT_EQ(view.log.back(), "normal pointer");
    EXPECT_EQ(form.CurrentPointer(), Pointer::Normal);
    form.TabStrip1_Click(1);
  }
  EXPECT_TRUE(tree.loads.empty());
  EXPECT_EQ(form.FavoritesPath(), L"\\");
  tree.changed = true;
  form.cmdOk_Click();
  EXPECT_EQ(tree.marksWritten, 0);
}

TEST_F(FrmSettingTest, OkWithLettersInADayBoxNamesTheBoxAndWhatItTakes) {
  ASSERT_EQ(Open(" 96 \r\n\r\n\r\n"), frmSetting::Opening::Show);
  struct Case {
    int box;
    const char* message;
  } const kCases[] = {
      {0,
       "message The box \"Days to keep\" of \"Delete old caches\" holds \"abc\", which is not a "
       "number of days.\n\nType a whole number from 0 to 720, then press OK again.|Internet "
       "Explorer Wisket Settings|48"},
      {1,
       "message The box \"Days to keep\" of \"Delete old cookies\" holds \"abc\", which is not "
       "a number of days.\n\nType a whole number from 0 to 720, then press OK again.|Internet "
       "Explorer Wisket Settings|48"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.box);
    view.log.clear();
    form.FocusArrived(txtDay(c.box));
    form.TextChanged(txtDay(c.box), L"abc");
    form.cmdOk_Click();
    EXPECT_EQ(view.Only("message "), std::vector<std::string>{c.message});
    EXPECT_TRUE(view.Has(std::string("focus ") + Name(txtDay(c.box))));
    EXPECT_FALSE(form.Closed());
    EXPECT_EQ(File(), " 96 \r\n\r\n\r\n") << "nothing written";
    form.TextChanged(txtDay(c.box), L"30");
  }
  // A Japanese window says it in Japanese, its captions without their access keys ("(&M)").
  sys.shell.japanese = true;
  view.log.clear();
  form.TextChanged(txtDay(0), L"abc");
  form.cmdOk_Click();
  const std::vector<std::string> japanese = view.Only("message ");
  ASSERT_EQ(japanese.size(), 1u);
  EXPECT_EQ(japanese[0].find("The box"), std::string::npos) << japanese[0];
  EXPECT_EQ(japanese[0].find('&'), std::string::npos) << japanese[0];
  for (const char* part : {"abc", "0", "720"})
    EXPECT_NE(japanese[0].find(part), std::string::npos) << part;
  form.TextChanged(txtDay(0), L"30");
  form.cmdOk_Click();
  EXPECT_TRUE(form.Closed());
}

}  // namespace
}  // namespace wisket
