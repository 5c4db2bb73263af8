#pragma once
// A list of texts kept in the platform's locale-aware, case-insensitive word-sort order, each
// with a signed 32-bit tag. Positions count from 0. Held as a counted B+tree keyed by the texts'
// sort keys, so Insert, RemoveAt and access by position cost O(log n) at any size; reading the
// positions in order, or the neighbour of the entry just inserted, costs O(1) more.
//
// A text that compares equal to entries already in the list goes after all of them: it lands
// directly behind the newest of its equals, which is then the entry the survey compares it with.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/collation.h"

namespace wisket {

class WorkingList {
 public:
  explicit WorkingList(Collation& collation);
  ~WorkingList();
  WorkingList(const WorkingList&) = delete;
  WorkingList& operator=(const WorkingList&) = delete;

  // Puts the text at its sorted place with tag 0; returns its position.
  std::int32_t Insert(const std::wstring& text);
  // The position the last Insert returned; valid until the list next changes.
  std::int32_t LastInserted() const { return lastInserted_; }
  void RemoveAt(std::int32_t position);
  std::int32_t Count() const;
  // A copy: entries are stored compressed, so there is no string inside the list to refer to.
  std::wstring TextAt(std::int32_t position) const;
  std::int32_t TagAt(std::int32_t position) const;
  void SetTag(std::int32_t position, std::int32_t tag);

  // Calls visit(position, text, tag) for every entry in order, reading each record once; the
  // text is valid only during the call, and visit must not change the list.
  void ForEach(
      const std::function<void(std::int32_t, const std::wstring&, std::int32_t)>& visit) const;
  // Removes the entries at the given positions, which count as before the call, in one pass
  // over the list: the same as RemoveAt from the last position down to the first. Positions
  // out of range, repeated or out of ascending order are passed over.
  void RemovePositions(const std::vector<std::int32_t>& ascending);

 private:
  struct Tree;
  Collation& collation_;
  std::unique_ptr<Tree> tree_;
  std::int32_t lastInserted_ = -1;
};

}  // namespace wisket
