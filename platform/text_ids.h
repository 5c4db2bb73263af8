#pragma once
// The ids of the string table, which Shell::LoadText takes. Plain #defines, because the resource
// compiler reads this header as well as the code: apps/common/strings.rc gives every id its
// English and its Japanese text under the same name.

// Both programs.
#define IDS_CANCEL 101

// The cleaner's progress window, one label per phase.
#define IDS_GETTING_FAVORITES 201
#define IDS_GETTING_CACHES 202
#define IDS_SEARCHING_CACHES 203
#define IDS_DELETING_CACHES 204
#define IDS_SEARCHING_HISTORY 205
#define IDS_DELETING_HISTORY 206
#define IDS_DELETING_COOKIES 207
#define IDS_COMPLETED 208

// Warnings and reports.
#define IDS_NO_FAVORITES 301
#define IDS_SETTINGS_UNREADABLE 302
#define IDS_SETTINGS_DAMAGED 303
#define IDS_LINE_MISSING 304
#define IDS_LINE_NOT_A_NUMBER 305
#define IDS_LINE_LF_ONLY 306
#define IDS_SETTINGS_UNWRITABLE 307
#define IDS_TEXT_NOT_IN_CODE_PAGE 308
#define IDS_TEXT_HAS_LINE_BREAK 309
#define IDS_CLEANER_NOT_STARTED 310
#define IDS_WINDOW_NOT_CREATED 311
#define IDS_SETTINGS_ENCODING 312

// The settings program's OK: shortcuts whose marks could not be written (the report, each
// file's reason, the advice for each reason), the day boxes' check, the marks' progress.
#define IDS_MARKS_UNWRITTEN 320
#define IDS_MARKS_MORE 321
#define IDS_MARK_READ_ONLY 322
#define IDS_MARK_IN_USE 323
#define IDS_MARK_GONE 324
#define IDS_MARK_DISK_FULL 325
#define IDS_MARK_NOT_EDITABLE 326
#define IDS_MARK_LOCK_HELD 327
#define IDS_MARK_LOCK_FAILED 328
#define IDS_MARK_OTHER 329
#define IDS_ADVICE_READ_ONLY 330
#define IDS_ADVICE_IN_USE 331
#define IDS_ADVICE_GONE 332
#define IDS_ADVICE_DISK_FULL 333
#define IDS_ADVICE_NOT_EDITABLE 334
#define IDS_ADVICE_LOCK_HELD 335
#define IDS_ADVICE_LOCK_FAILED 336
#define IDS_MARKS_CLEANER_NOT_STARTED 337
#define IDS_DAY_BOX_NOT_A_NUMBER 338
#define IDS_SAVING_MARKS 339
#define IDS_MARK_DENIED 340
#define IDS_ADVICE_DENIED 341

// The favourites tree's own texts (350-359).
#define IDS_TREE_NOT_ALL_SHOWN 350

// The settings window's own texts besides its controls' captions (460-479): the favourites
// tree's root.
#define IDS_TREE_ROOT 460

// The settings window: its caption, the tabs, then the controls in the order of the layout.
#define IDS_SETTINGS_CAPTION 401
#define IDS_TAB_GENERAL 402
#define IDS_TAB_FAVORITES 403
#define IDS_FRA_RUN 411
#define IDS_CHK_RUN0 412
#define IDS_CHK_RUN1 413
#define IDS_CHK_RUN2 414
#define IDS_CHK_LAP0 415
#define IDS_LBL_DAY0 416
#define IDS_CHK_LAP1 417
#define IDS_LBL_DAY1 418
#define IDS_CHK_ROOT 419
#define IDS_LBL_HEAD0 420
#define IDS_LBL_HEAD1 421
#define IDS_LABEL3 422
#define IDS_LBL_HEAD2 423
#define IDS_CHK_RUN3 424
#define IDS_OK 425
// The face the window's texts are drawn in; empty: the system's message font.
#define IDS_WINDOW_FONT 430
// The help file's popup topics in the window's language. The language is decided once, by the
// string table's choice of block, and the help follows it as the texts and the font do.
#define IDS_HELP_POPUP_TOPICS 431
// The block's language itself ("en", "ja"), for texts that are not in the table (a test tool's
// generated rows).
#define IDS_LANGUAGE 432

// The cleaner's run record: the report's columns, actions, kinds and reasons, the summary, the
// command line and the log.
#define IDS_REPORT_COL_ADDRESS 600
#define IDS_REPORT_COL_KIND 601
#define IDS_REPORT_COL_SIZE 602
#define IDS_REPORT_COL_LAST_USED 603
#define IDS_REPORT_COL_ACTION 604
#define IDS_REPORT_COL_REASON 605
#define IDS_REPORT_DELETED 606
#define IDS_REPORT_WOULD_DELETE 607
#define IDS_REPORT_KEPT 608
#define IDS_KIND_TEMPORARY 610
#define IDS_KIND_HISTORY 611
#define IDS_KIND_COOKIE 612
#define IDS_KIND_OTHER 613
#define IDS_KIND_ICON 614
#define IDS_WHY_NO_FAVORITE 620
#define IDS_WHY_HISTORY_OF_NO_FAVORITE 621
#define IDS_WHY_OLDER_THAN_CUTOFF 622
#define IDS_WHY_UNUSED_COOKIE 623
#define IDS_WHY_EXPIRED_COOKIE 624
#define IDS_WHY_EXCEPTION_SERVER 625
#define IDS_WHY_OTHER_KIND 626
#define IDS_WHY_FAVORITE_IN_IT 627
#define IDS_WHY_NEIGHBOUR_FAVORITE 628
#define IDS_WHY_NEIGHBOUR_ENTRY 629
#define IDS_WHY_ROOT_LINK 630
#define IDS_WHY_OTHER_KIND_KEPT 631
#define IDS_WHY_COOKIE_RECENT 632
#define IDS_WHY_COOKIE_NOT_EXPIRED 633
#define IDS_WHY_COOKIE_RECENT_NOT_EXPIRED 634
#define IDS_WHY_HISTORY_OFF 635
#define IDS_WHY_COOKIES_OFF 636
#define IDS_WHY_ICON_WOULD_COPY 637
#define IDS_WHY_ICON_COPIED 638
#define IDS_WHY_ICON_NOT_COPIED 639
#define IDS_REPORT_WOULD_COPY 640
#define IDS_REPORT_COPIED 641
#define IDS_REPORT_NOT_COPIED 642
#define IDS_WHY_ICON_NOT_WRITTEN 643
#define IDS_REPORT_NOT_WRITTEN 644
#define IDS_REPORT_WALK_BOUNDED 645
#define IDS_WHY_FAVORITES_NOT_ALL_READ 646
#define IDS_REPORT_SUMMARY 650
#define IDS_REPORT_SUMMARY_PREVIEW 651
#define IDS_SIZE_BYTES 652
#define IDS_SIZE_KB 653
#define IDS_SIZE_MB 654
#define IDS_SIZE_GB 655
#define IDS_CMD_UNKNOWN 660
#define IDS_CMD_NEEDS_VALUE 661
#define IDS_CMD_TAKES_NO_VALUE 662
#define IDS_CMD_TWICE 663
#define IDS_CMD_CONFLICT 664
#define IDS_CMD_NOTHING_DELETED 665
#define IDS_CMD_USAGE 666
#define IDS_LOG_UNWRITABLE 667
#define IDS_NO_FAVORITES_DETAIL 668
#define IDS_TICKS_UNREADABLE 669
#define IDS_TICKS_DAMAGED 670
#define IDS_TICKS_NOT_TICKS 671

// The cleaner's report window, and the settings window's preview of a run.
#define IDS_REPORT_CAPTION 700
#define IDS_PREVIEW_CAPTION 701
#define IDS_REPORT_FILTER 702
#define IDS_REPORT_SHOW_ALL 703
#define IDS_REPORT_SHOW_DELETED 704
#define IDS_REPORT_SHOW_TO_DELETE 705
#define IDS_REPORT_SHOW_KEPT 706
#define IDS_REPORT_SEARCH 707
#define IDS_REPORT_SAVE 708
#define IDS_REPORT_CLOSE 709
// The save box's file types: "name|pattern|name|pattern".
#define IDS_REPORT_FILE_TYPES 710
#define IDS_REPORT_FILE_NAME 711
#define IDS_REPORT_NOT_SAVED 712
#define IDS_REPORT_NOT_SHOWN 713
#define IDS_CMD_PREVIEW 720
#define IDS_PREVIEW_NOT_WRITTEN 721
#define IDS_PREVIEW_NOT_STARTED 722
