#include "engine/working_list.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <utility>

namespace wisket {

namespace {

// Entries order by sort key, then by insertion sequence, so equal texts keep arrival order.
struct Key {
  std::string SortKey;
  std::uint64_t Sequence;
  bool operator<(const Key& other) const {
    int c = SortKey.compare(other.SortKey);
    return c != 0 ? c < 0 : Sequence < other.Sequence;
  }
};

struct Value {
  std::wstring Text;
  std::int32_t Tag = 0;
};

}  // namespace

// GCC's policy-based rb-tree with subtree sizes: find_by_order / order_of_key in O(log n).
struct WorkingList::Tree {
  __gnu_pbds::tree<Key, Value, std::less<Key>, __gnu_pbds::rb_tree_tag,
                   __gnu_pbds::tree_order_statistics_node_update>
      map;
};

WorkingList::WorkingList(Collation& collation) : collation_(collation), tree_(new Tree) {}
WorkingList::~WorkingList() = default;

std::int32_t WorkingList::Insert(const std::wstring& text) {
  Key key{collation_.SortKey(text), nextSequence_++};
  auto result = tree_->map.insert(std::make_pair(key, Value{text, 0}));
  lastInserted_ = static_cast<std::int32_t>(tree_->map.order_of_key(result.first->first));
  return lastInserted_;
}

void WorkingList::RemoveAt(std::int32_t position) {
  auto it = tree_->map.find_by_order(static_cast<std::size_t>(position));
  if (it != tree_->map.end()) tree_->map.erase(it);
  lastInserted_ = -1;
}

std::int32_t WorkingList::Count() const { return static_cast<std::int32_t>(tree_->map.size()); }

const std::wstring& WorkingList::TextAt(std::int32_t position) const {
  return tree_->map.find_by_order(static_cast<std::size_t>(position))->second.Text;
}

std::int32_t WorkingList::TagAt(std::int32_t position) const {
  return tree_->map.find_by_order(static_cast<std::size_t>(position))->second.Tag;
}

void WorkingList::SetTag(std::int32_t position, std::int32_t tag) {
  tree_->map.find_by_order(static_cast<std::size_t>(position))->second.Tag = tag;
}

}  // namespace wisket
