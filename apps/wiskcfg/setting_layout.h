#pragma once
// The settings window's layout: every control with its kind, container, place and size in
// twips, caption, help id and options, in one table that creating, stacking and routing read.
#include "apps/common/resource.h"
#include "settings/frm_setting.h"

namespace wisket::win32 {

inline constexpr int kFontPoints = 9;
// Client area of the window, in twips.
inline constexpr int kClientWidth = 6510, kClientHeight = 6045;

enum class Kind { Tab, Page, Frame, Check, Label, Edit, UpDown, Tree, Button };
enum Flags : unsigned {
  kNone = 0,
  kWrap = 1,      // a label that wraps inside its width and grows downwards
  kRight = 2,     // a right-aligned label
  kHidden = 4,    // not visible at start
  kBorder = 8,    // a frame with its etched border
  kDayBox = 16,   // at most three characters
  kDefault = 32,  // the default button
};

struct Row {
  Ctl Name;
  Kind Type;
  Ctl Container;  // Ctl::Count: the window itself
  int Left, Top, Width, Height;
  int Text;  // the string-table id of its caption, 0 for none
  int HelpId;
  unsigned Options;
};

inline constexpr Ctl kWindow = Ctl::Count;

// The window's controls: within each container, in the order of their stacking from the top,
// which is also the order of the Tab key; a box comes straight after its label, which names it
// for a screen reader. The check boxes that lie on a frame's top edge come
// before their frame so that they cover its line; the tab strip comes last so that the pages
// lie on it.
inline constexpr Row kLayout[] = {
    {Ctl::fraStage0, Kind::Page, kWindow, kPageStartLeft, 525, 5895, 4335, 0, 0, kNone},
    {Ctl::fraRun, Kind::Frame, Ctl::fraStage0, 0, 0, 5895, 1215, IDS_FRA_RUN, 0, kBorder},
    {Ctl::chkRun0, Kind::Check, Ctl::fraRun, 240, 330, 1455, 255, IDS_CHK_RUN0, 1000, kNone},
    {Ctl::chkRun1, Kind::Check, Ctl::fraRun, 2880, 330, 2775, 255, IDS_CHK_RUN1, 1001, kNone},
    {Ctl::chkRun2, Kind::Check, Ctl::fraRun, 240, 720, 4335, 255, IDS_CHK_RUN2, 1002, kNone},
    {Ctl::chkLAP0, Kind::Check, Ctl::fraStage0, 120, 1380, 2250, 255, IDS_CHK_LAP0, 1003, kNone},
    {Ctl::fraLAP0, Kind::Frame, Ctl::fraStage0, 0, 1380, 2835, 975, 0, 1003, kBorder},
    {Ctl::lblDay0, Kind::Label, Ctl::fraLAP0, 180, 480, 1305, 180, IDS_LBL_DAY0, 1003, kNone},
    {Ctl::txtDay0, Kind::Edit, Ctl::fraLAP0, 1620, 435, 975, 285, 0, 1003, kDayBox},
    {Ctl::updDay0, Kind::UpDown, Ctl::fraLAP0, 2325, 465, 240, 225, 0, 1003, kNone},
    {Ctl::chkLAP1, Kind::Check, Ctl::fraStage0, 3180, 1380, 2100, 255, IDS_CHK_LAP1, 1004, kNone},
    {Ctl::fraLAP1, Kind::Frame, Ctl::fraStage0, 3060, 1380, 2835, 975, 0, 1004, kBorder},
    {Ctl::lblDay1, Kind::Label, Ctl::fraLAP1, 180, 480, 1305, 180, IDS_LBL_DAY1, 1004, kNone},
    {Ctl::txtDay1, Kind::Edit, Ctl::fraLAP1, 1620, 450, 975, 285, 0, 1004, kDayBox},
    {Ctl::updDay1, Kind::UpDown, Ctl::fraLAP1, 2325, 480, 240, 225, 0, 1004, kNone},
    {Ctl::chkRoot, Kind::Check, Ctl::fraStage0, 120, 2465, 5655, 375, IDS_CHK_ROOT, 1005, kNone},
    {Ctl::fraRoot, Kind::Frame, Ctl::fraStage0, 0, 2520, 5895, 1800, 0, 1005, kBorder},
    {Ctl::lblHead0, Kind::Label, Ctl::fraRoot, 240, 510, 1635, 180, IDS_LBL_HEAD0, 1006, kNone},
    {Ctl::txtOrg, Kind::Edit, Ctl::fraRoot, 1920, 480, 3600, 270, 0, 1006, kNone},
    {Ctl::lblHead1, Kind::Label, Ctl::fraRoot, 240, 1005, 1620, 360, IDS_LBL_HEAD1, 1007, kWrap},
    {Ctl::txtStr, Kind::Edit, Ctl::fraRoot, 1920, 1035, 3600, 270, 0, 1007, kNone},
    {Ctl::Label3, Kind::Label, Ctl::fraRoot, 3000, 1500, 2565, 180, IDS_LABEL3, 1005, kRight},
    {Ctl::fraStage1, Kind::Page, kWindow, kPageHiddenLeft, 525, 5900, 4335, 0, 0, kHidden},
    {Ctl::lblHead2, Kind::Label, Ctl::fraStage1, 0, 0, 3600, 180, IDS_LBL_HEAD2, 1009, kNone},
    {Ctl::trvBm, Kind::Tree, Ctl::fraStage1, 0, 240, 5895, 4095, 0, 1009, kNone},
    {Ctl::chkRun3, Kind::Check, kWindow, 120, 5190, 3135, 255, IDS_CHK_RUN3, 1008, kNone},
    {Ctl::cmdPreview, Kind::Button, kWindow, 1800, 5640, 1455, 320, IDS_CMD_PREVIEW, 0, kNone},
    {Ctl::cmdOk, Kind::Button, kWindow, 3360, 5640, 1455, 320, IDS_OK, 0, kDefault},
    {Ctl::cmdCancel, Kind::Button, kWindow, 4920, 5640, 1455, 320, IDS_CANCEL, 0, kNone},
    {Ctl::TabStrip1, Kind::Tab, kWindow, 120, 120, 6255, 4935, 0, 0, kNone},
};

inline constexpr int kTabs[] = {IDS_TAB_GENERAL, IDS_TAB_FAVORITES};

// The row of a control.
inline const Row& RowOf(Ctl c) {
  for (const Row& row : kLayout)
    if (row.Name == c) return row;
  return kLayout[0];
}

}  // namespace wisket::win32
