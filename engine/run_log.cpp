#include "engine/run_log.h"

#include <cstdio>
#include <map>

#include "engine/report_table.h"
#include "platform/code_page.h"
#include "platform/text_ids.h"
#include "support/messages.h"

namespace wisket {

namespace {

const char* const kKindWords[] = {"temporary", "history", "cookie", "other", "icon"};

// One field: its UTF-8, with what would end the field or the line written as %XX.
std::string Field(const std::wstring& text) {
  std::string out;
  for (unsigned char c : PortableToUtf8(text)) {
    if (c < 0x20) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string Number(std::uint64_t n) { return std::to_string(n); }

std::string TimeText(const SystemTime& t) {
  char text[48];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.Year, t.Month, t.Day, t.Hour,
                t.Minute, t.Second);
  return text;
}

std::string Options(const Settings& s) {
  std::string out = "options";
  const std::pair<SettingsFlags, const char*> flags[] = {
      {DeleteHistory, "history"},      {DeleteExpiredCookies, "expired-cookies"},
      {LocalizeIcons, "icons"},        {RootLinksIncludeSubServers, "root-links"},
      {DeleteOldCaches, "old-caches"}, {DeleteOldCookies, "old-cookies"},
  };
  for (const auto& [bit, word] : flags)
    if (s.Has(bit)) out += std::string(" ") + word;
  out += " cache-days " + std::to_string(s.CacheDays) + " cookie-days " +
         std::to_string(s.CookieDays) + " organizations " + Field(s.ExceptionOrganizations) +
         " servers " + Field(s.ExceptionServerStrings);
  return out;
}

std::string Counts(const char* what, const std::uint64_t (&n)[kEntryKinds],
                   const std::uint64_t (&bytes)[kEntryKinds]) {
  std::string out = what;
  for (int k = 0; k < kEntryKinds; ++k) {
    if (k == static_cast<int>(EntryKind::Icon)) continue;
    out += std::string(k ? ", " : " ") + kKindWords[k] + " " + Number(n[k]) + " (" +
           Number(bytes[k]) + " bytes)";
  }
  return out;
}

}  // namespace

std::string RunLogText(Shell& shell, const LogHeading& heading, const RunRecord* record,
                       const std::vector<std::wstring>& failures) {
  std::string out = "Wiskrun " + Field(heading.Version) + "\t" + TimeText(heading.Time) + "\t" +
                    (heading.Preview ? "preview" : "run") + "\tsettings " +
                    Field(heading.SettingsPath);
  if (heading.Config) out += "\t" + Options(*heading.Config);
  if (record) {
    const RecordCounts c = CountRecord(*record);
    out += "\t" + Counts(heading.Preview ? "would delete" : "deleted", c.Deleted, c.DeletedBytes);
    out += "\t" + Counts("kept", c.Kept, c.KeptBytes);
  }
  out += "\r\n";
  if (record) {
    const std::string action = record->Preview() ? "would delete\t" : "deleted\t";
    std::map<Reason, std::uint64_t> keptFor;
    for (std::size_t i = 0; i < record->Count(); ++i) {
      const RunRecord::Row& r = record->At(i);
      if (r.Kind() == EntryKind::Icon) continue;
      if (!r.Deleted()) {
        const Reason why = r.Why();
        if (why != Reason::FavoriteInIt && why != Reason::NeighbourFavorite &&
            why != Reason::RootLink)
          ++keptFor[why];
        continue;
      }
      out += action + kKindWords[static_cast<int>(r.Kind())] + "\t" + Number(record->SizeOf(i)) +
             "\t" + Field(FileTimeText(std::uint64_t{r.LastUsedMinutes} * 600000000ULL)) + "\t" +
             Field(record->Address(i)) + "\t" + Field(ReasonText(shell, *record, i)) + "\r\n";
    }
    const std::vector<std::uint64_t> perFavorite = KeptPerFavorite(*record);
    for (std::uint32_t f = 0; f < perFavorite.size(); ++f)
      if (perFavorite[f] > 0)
        out += "kept\t" + Number(perFavorite[f]) + "\t" + Field(FavoriteName(*record, f)) + "\t" +
               Field(record->FavoriteAt(f).Address) + "\r\n";
    // The reasons no favourite gives, each with its count; a neighbour's text differs from
    // entry to entry, so its line names the rule alone.
    for (const auto& [why, n] : keptFor) {
      std::wstring text;
      if (why == Reason::NeighbourEntry) {
        text = FormatText(shell.LoadText(IDS_WHY_NEIGHBOUR_ENTRY), {L""});
        while (!text.empty() && (text.back() == L' ' || text.back() == L':')) text.pop_back();
      } else {
        for (std::size_t i = 0; i < record->Count() && text.empty(); ++i)
          if (record->At(i).Why() == why) text = ReasonText(shell, *record, i);
      }
      out += "kept\t" + Number(n) + "\t" + Field(text) + "\r\n";
    }
  }
  // What the run could not do goes in as failures: shortcuts it could not write, a walk that
  // stopped at its bound.
  if (record) {
    for (std::size_t i = 0; i < record->Count(); ++i)
      if (record->At(i).Why() == Reason::IconNotWritten)
        out += "error\t" + Field(ReasonText(shell, *record, i)) + "\r\n";
    if (record->WalkBounded()) {
      std::wstring text = FormatText(
          shell.LoadText(IDS_REPORT_WALK_BOUNDED),
          {std::to_wstring(record->WalkFolders()), std::to_wstring(record->WalkEntries())});
      while (!text.empty() && text.front() == L' ') text.erase(0, 1);
      out += "error\t" + Field(text) + "\r\n";
    }
  }
  for (const std::wstring& f : failures) out += "error\t" + Field(f) + "\r\n";
  return out;
}

}  // namespace wisket
