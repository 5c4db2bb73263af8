#pragma once
// Stand-ins for the settings window and its tree page where a test drives the form's logic
// and looks only at files, the shell and the cache.
#include <string>
#include <vector>

#include "platform/tree_page.h"
#include "settings/frm_setting.h"

namespace wisket::testing {

// A window that shows nothing and counts the message boxes it was asked for.
class QuietSettingView : public SettingView {
 public:
  void SetEnabled(Ctl, bool) override {}
  void SetValue(Ctl, int) override {}
  void SetText(Ctl, const std::wstring&) override {}
  void SetSpinner(int, int) override {}
  void SelectText(Ctl, int, int) override {}
  void SetFocus(Ctl) override {}
  void PlacePage(int, int, bool) override {}
  void BringToFront(int) override {}
  void RepaintNow(int) override {}
  void SetPointer(Pointer) override {}
  void ShowMessage(const std::wstring&, const std::wstring&, MessageStyle) override { ++boxes; }
  void Close() override {}
  void ShowProgress(const std::wstring&) override {}
  void AnswerEvents() override {}
  int boxes = 0;
};

// A tree page that is never filled.
class EmptyTreePage final : public TreePage {
 public:
  int NodeCount() const override { return 0; }
  void LoadTree(const std::wstring&) override {}
  bool MarksChanged() const override { return false; }
  std::vector<UnwrittenShortcut> WriteMarks(const MarkProgress&) override { return {}; }
};

}  // namespace wisket::testing
