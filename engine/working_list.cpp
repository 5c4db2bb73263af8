#include "engine/working_list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/leaf_records.h"

namespace wisket {

// A counted B+tree. Inner nodes hold their children's entry counts (for positions) and one
// separator key per child after the first; leaves hold their entries in one byte block of
// front-coded records (engine/leaf_records.h).
//
// Separators: for child i > 0, max(child i-1) <= seps[i] <= min(child i). Inserts and removals
// keep that true without touching the separators, and an insert goes to the last child whose
// separator is <= its key, which puts equal keys after their equals.

namespace {

using namespace leaf;  // NOLINT(google-build-using-namespace): the leaves' own records

constexpr std::size_t kPrefetchBytes = 2560;
constexpr std::size_t kFanout = 64;     // an inner node splits beyond this many children
constexpr std::size_t kPrefixMax = 96;  // of the separators' common prefix kept in a node

// Eight key bytes from `from` on as a big-endian number, zero past the end: two keys that share
// the bytes before `from` and whose heads differ compare as their heads do.
std::uint64_t HeadOf(std::string_view key, std::size_t from) {
  std::uint64_t h = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    h <<= 8;
    if (from + i < key.size()) h |= static_cast<std::uint8_t>(key[from + i]);
  }
  return h;
}

}  // namespace

struct WorkingList::Tree {
  struct Node {
    explicit Node(bool leaf) : Leaf(leaf) {}
    virtual ~Node() = default;
    bool Leaf;
  };
  struct LeafNode final : Node {
    LeafNode() : Node(true) {}
    std::uint32_t Count = 0;
    LeafBytes Block;
  };
  // Children in fixed arrays, separators' bytes in one block of the node. A search compares a
  // key with the separators' common prefix once and then with their next eight bytes held as
  // numbers, and reads a separator's own bytes only when those are equal.
  struct InnerNode final : Node {
    InnerNode() : Node(false) {}
    // What a search reads comes first.
    std::uint32_t N = 0;           // children
    std::uint32_t PrefixSize = 0;  // of a prefix shared by separators 1 to N - 1
    std::array<char, kPrefixMax> Prefix{};
    std::array<std::uint32_t, kFanout + 1> Counts{};
    std::array<std::uint64_t, kFanout + 1> Heads{};  // Heads[0] is never read
    // Where separator i lies in Bytes; separator 0 is never read. A separator's bytes stay put
    // while the node lives (new ones are appended), until Compact drops those of removed ones.
    std::array<std::uint32_t, kFanout + 1> SepAt{}, SepSize{};
    std::vector<char> Bytes;
    std::array<std::unique_ptr<Node>, kFanout + 1> Kids;

    std::string_view Sep(std::size_t i) const { return {Bytes.data() + SepAt[i], SepSize[i]}; }

    void PutSep(std::size_t i, std::string_view sep) {
      SepAt[i] = static_cast<std::uint32_t>(Bytes.size());
      SepSize[i] = static_cast<std::uint32_t>(sep.size());
      Bytes.insert(Bytes.end(), sep.begin(), sep.end());
    }

    void Insert(std::size_t at, std::unique_ptr<Node> kid, std::uint32_t count,
                std::string_view sep) {
      std::move_backward(Kids.begin() + at, Kids.begin() + N, Kids.begin() + N + 1);
      std::copy_backward(Counts.begin() + at, Counts.begin() + N, Counts.begin() + N + 1);
      std::copy_backward(Heads.begin() + at, Heads.begin() + N, Heads.begin() + N + 1);
      std::copy_backward(SepAt.begin() + at, SepAt.begin() + N, SepAt.begin() + N + 1);
      std::copy_backward(SepSize.begin() + at, SepSize.begin() + N, SepSize.begin() + N + 1);
      Kids[at] = std::move(kid);
      PutSep(at, sep);
      Counts[at] = count;
      ++N;
      // A separator between two others keeps their common prefix; only one head is new then.
      if (at > 1 && at + 1 < N &&
          sep.compare(0, PrefixSize, std::string_view(Prefix.data(), PrefixSize)) == 0)
        Heads[at] = HeadOf(sep, PrefixSize);
      else
        Refresh();
    }

    void Erase(std::size_t at) {
      std::move(Kids.begin() + at + 1, Kids.begin() + N, Kids.begin() + at);
      std::copy(Counts.begin() + at + 1, Counts.begin() + N, Counts.begin() + at);
      std::copy(SepAt.begin() + at + 1, SepAt.begin() + N, SepAt.begin() + at);
      std::copy(SepSize.begin() + at + 1, SepSize.begin() + N, SepSize.begin() + at);
      --N;
      Kids[N].reset();
      Compact(false);
      Refresh();
    }

    // Rewrites Bytes with only the live separators, when removed ones take more room than the
    // live ones (or always, if asked).
    void Compact(bool always) {
      std::size_t live = 0;
      for (std::size_t i = 1; i < N; ++i) live += SepSize[i];
      if (!always && Bytes.size() <= 2 * live + 256) return;
      std::vector<char> old;
      old.swap(Bytes);
      Bytes.reserve(live);
      for (std::size_t i = 1; i < N; ++i) {
        const std::string_view s(old.data() + SepAt[i], SepSize[i]);
        PutSep(i, s);
      }
      SepAt[0] = SepSize[0] = 0;
      Bytes.shrink_to_fit();
    }

    void Refresh() {
      PrefixSize = 0;
      if (N < 2) return;
      const std::string_view first = Sep(1);
      const std::string_view last = Sep(N - 1);
      std::size_t l = 0;
      while (l < kPrefixMax && l < first.size() && l < last.size() && first[l] == last[l]) ++l;
      std::copy(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(l), Prefix.begin());
      PrefixSize = static_cast<std::uint32_t>(l);
      for (std::size_t i = 1; i < N; ++i) Heads[i] = HeadOf(Sep(i), l);
    }

    // Separator i past the prefix against key past the prefix, as memcmp orders them.
    int CompareTail(std::size_t i, const std::string& key) const {
      const std::size_t ks = key.size() - PrefixSize, ts = SepSize[i] - PrefixSize;
      const int c = std::memcmp(Bytes.data() + SepAt[i] + PrefixSize, key.data() + PrefixSize,
                                std::min(ks, ts));
      if (c != 0) return c;
      return ts < ks ? -1 : ts > ks ? 1 : 0;
    }

    // The last child whose separator is <= key.
    std::size_t Find(const std::string& key) const {
      if (N < 2) return 0;
      const std::size_t l = PrefixSize;
      const int c = key.compare(0, l, Prefix.data(), l);
      if (c != 0) return c < 0 ? 0 : N - 1;
      const std::uint64_t h = HeadOf(key, l);
      std::size_t lo = 1, hi = N;  // the first separator greater than key is in [lo, hi]
      while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        const bool greater = Heads[mid] != h ? Heads[mid] > h : CompareTail(mid, key) > 0;
        if (greater)
          hi = mid;
        else
          lo = mid + 1;
      }
      return lo - 1;
    }
  };
  struct Step {
    InnerNode* Inner;
    std::size_t Kid;
  };

  std::unique_ptr<Node> Root{new LeafNode};
  std::uint32_t Total = 0;
  // Reused by every call, so that the survey's million inserts allocate nothing per insert.
  std::vector<Step> Path;
  Bytes TextScratch, Mid;

  // The last entry read, so that walking positions in order (and reading the neighbour of an
  // insert) finds each record without a search.
  struct Cursor {
    LeafNode* Leaf = nullptr;
    std::uint32_t Index = 0;         // within the leaf
    std::uint32_t Position = 0;      // within the list
    std::size_t Begin = 0, End = 0;  // the record's bytes in the leaf block
    bool TextRead = false;
    std::wstring Text;
  } Cur;

  void Invalidate() { Cur.Leaf = nullptr; }

  // Descends to the leaf holding position pos; fills Path (if asked) and the index there.
  LeafNode* Locate(std::uint32_t pos, bool keepPath, std::uint32_t& index) {
    if (keepPath) Path.clear();
    Node* n = Root.get();
    while (!n->Leaf) {
      auto* in = static_cast<InnerNode*>(n);
      std::size_t k = 0;
      while (pos >= in->Counts[k]) pos -= in->Counts[k++];
      if (keepPath) Path.push_back({in, k});
      n = in->Kids[k].get();
    }
    index = pos;
    return static_cast<LeafNode*>(n);
  }

  // Leaves the cursor on the entry at pos.
  void Seek(std::uint32_t pos) {
    if (Cur.Leaf && pos == Cur.Position) return;
    if (Cur.Leaf && pos == Cur.Position + 1 && Cur.Index + 1 < Cur.Leaf->Count) {
      const std::uint8_t* base = Cur.Leaf->Block.data();
      Cur.Begin = Cur.End;
      Cur.End = static_cast<std::size_t>(Skip(base + Cur.Begin) - base);
      ++Cur.Index;
    } else {
      std::uint32_t index = 0;
      LeafNode* leaf = Locate(pos, false, index);
      const std::uint8_t* base = leaf->Block.data();
      const std::uint8_t* p = base;
      for (std::uint32_t i = 0; i < index; ++i) p = Skip(p);
      Cur.Leaf = leaf;
      Cur.Index = index;
      Cur.Begin = static_cast<std::size_t>(p - base);
      Cur.End = static_cast<std::size_t>(Skip(p) - base);
    }
    Cur.Position = pos;
    Cur.TextRead = false;
  }

  const std::wstring& TextAt(std::uint32_t pos) {
    Seek(pos);
    if (!Cur.TextRead) {
      const Record r = Parse(Cur.Leaf->Block.data() + Cur.Begin);
      DecodeText(r.Text, r.TextBytes, Cur.Text);
      Cur.TextRead = true;
    }
    return Cur.Text;
  }

  std::int32_t TagAt(std::uint32_t pos) {
    Seek(pos);
    return GetTag(Cur.Leaf->Block.data() + Cur.End - 4);
  }

  void SetTag(std::uint32_t pos, std::int32_t tag) {
    Seek(pos);
    SetTagBytes(Cur.Leaf->Block.data() + Cur.End - 4, tag);
  }

  // Puts a new right sibling with its separator after Path's last step (or a new root).
  void AddSibling(std::unique_ptr<Node> right, std::uint32_t leftCount, std::uint32_t rightCount,
                  std::string_view sep) {
    if (Path.empty()) {
      auto root = std::make_unique<InnerNode>();
      root->Insert(0, std::move(Root), leftCount, std::string());
      root->Insert(1, std::move(right), rightCount, sep);
      Root = std::move(root);
      return;
    }
    const Step s = Path.back();
    Path.pop_back();
    InnerNode* in = s.Inner;
    in->Counts[s.Kid] = leftCount;
    in->Insert(s.Kid + 1, std::move(right), rightCount, sep);
    if (in->N <= kFanout) return;
    // Split the inner node in two halves; the right half's first separator goes up.
    const std::size_t half = in->N / 2;
    auto sib = std::make_unique<InnerNode>();
    std::string up(in->Sep(half));
    std::uint32_t l = 0, r = 0;
    std::size_t sibBytes = 0;
    for (std::size_t i = half + 1; i < in->N; ++i) sibBytes += in->SepSize[i];
    sib->Bytes.reserve(sibBytes);
    for (std::size_t i = half; i < in->N; ++i) {
      r += in->Counts[i];
      sib->Kids[i - half] = std::move(in->Kids[i]);
      if (i > half) sib->PutSep(i - half, in->Sep(i));
      sib->Counts[i - half] = in->Counts[i];
    }
    sib->N = in->N - static_cast<std::uint32_t>(half);
    sib->Refresh();
    in->N = static_cast<std::uint32_t>(half);
    in->Compact(true);
    in->Refresh();
    for (std::size_t i = 0; i < half; ++i) l += in->Counts[i];
    AddSibling(std::move(sib), l, r, up);
  }

  // Cuts the leaf in two by count. Records keep their bytes except the right half's first,
  // which now starts a leaf and so spells out its whole key.
  void SplitLeaf(LeafNode* leaf) {
    const std::uint32_t half = leaf->Count / 2;
    const std::uint8_t* base = leaf->Block.data();
    const std::uint8_t* p = base;
    std::string key;  // the key of the record at p
    Record r{};
    for (std::uint32_t i = 0; i <= half; ++i) {
      r = Parse(p);
      key.resize(r.KeyShared);
      key.append(reinterpret_cast<const char*>(r.KeyRest), r.KeyRestSize);
      if (i < half) p = r.End;
    }
    auto right = std::make_unique<LeafNode>();
    Bytes& rb = Mid;
    rb.clear();
    PutRecord(rb, reinterpret_cast<const std::uint8_t*>(key.data()), key.size(), 0, r.Text,
              r.TextBytes, GetTag(r.Tag));
    rb.insert(rb.end(), r.End, base + leaf->Block.size());
    right->Block.Assign(rb.data(), rb.size());
    right->Count = leaf->Count - half;
    // The shortest separator: the first key byte where the halves part, or the whole key when
    // the key before is equal to it.
    std::string sep = key.substr(0, std::min<std::size_t>(key.size(), r.KeyShared + 1));
    leaf->Block.Resize(static_cast<std::size_t>(p - base));
    leaf->Count = half;
    const std::uint32_t rightCount = right->Count;
    AddSibling(std::move(right), leaf->Count, rightCount, sep);
  }

  std::uint32_t Insert(const std::string& key, const std::wstring& text) {
    EncodeText(text, TextScratch);
    Path.clear();
    std::uint32_t base = 0;
    Node* n = Root.get();
    while (!n->Leaf) {
      auto* in = static_cast<InnerNode*>(n);
      const std::size_t k = in->Find(key);
      n = in->Kids[k].get();
      // Ask for the child's first bytes at once (its search fields, or a leaf's records), so
      // they arrive together rather than one after the other.
      for (std::size_t line = 0; line < kPrefetchBytes; line += 64)
        __builtin_prefetch(reinterpret_cast<const char*>(n) + line);
      for (std::size_t i = 0; i < k; ++i) base += in->Counts[i];
      ++in->Counts[k];
      Path.push_back({in, k});
    }
    auto* leaf = static_cast<LeafNode*>(n);
    const Place place = FindPlace(leaf->Block.data(), leaf->Count, key);
    InsertRecord(leaf->Block, place, key, TextScratch, Mid);
    ++leaf->Count;
    ++Total;
    Invalidate();
    if (leaf->Block.size() > kLeafBytes && leaf->Count >= 2) {
      SplitLeaf(leaf);
    } else if (place.Index > 0) {
      // Leave the cursor on the new entry's predecessor, the entry the survey reads next.
      Cur.Leaf = leaf;
      Cur.Index = place.Index - 1;
      Cur.Position = base + place.Index - 1;
      Cur.Begin = place.PrevBegin;
      Cur.End = place.At;
      Cur.TextRead = false;
    }
    return base + place.Index;
  }

  // Drops emptied nodes along Path upwards, then a root left with a single child.
  void Prune(bool leafEmpty) {
    bool empty = leafEmpty;
    while (empty && !Path.empty()) {
      const Step s = Path.back();
      Path.pop_back();
      InnerNode* in = s.Inner;
      in->Erase(s.Kid);
      empty = in->N == 0;
    }
    if (empty) Root = std::make_unique<LeafNode>();
    CollapseRoot();
  }

  void CollapseRoot() {
    while (!Root->Leaf && static_cast<InnerNode*>(Root.get())->N == 1) {
      std::unique_ptr<Node> only = std::move(static_cast<InnerNode*>(Root.get())->Kids[0]);
      Root = std::move(only);
    }
    if (!Root->Leaf && static_cast<InnerNode*>(Root.get())->N == 0)
      Root = std::make_unique<LeafNode>();
  }

  void RemoveAt(std::uint32_t pos) {
    std::uint32_t index = 0;
    LeafNode* leaf = Locate(pos, true, index);
    RemoveRecord(leaf->Block, index, leaf->Count, Mid);
    --leaf->Count;
    --Total;
    Invalidate();
    for (const Step& s : Path) --s.Inner->Counts[s.Kid];
    Prune(leaf->Count == 0);
  }

  // Removes the entries at the ascending positions [it, end) that fall in n, whose first entry
  // is at base; returns n's new count.
  std::uint32_t Filter(Node* n, std::uint32_t base, std::uint32_t count, const std::int32_t*& it,
                       const std::int32_t* end) {
    if (it == end || static_cast<std::uint32_t>(*it) >= base + count) return count;
    if (!n->Leaf) {
      auto* in = static_cast<InnerNode*>(n);
      std::uint32_t kept = 0;
      std::size_t out = 0;
      const std::size_t kids = in->N;
      for (std::size_t k = 0; k < kids; ++k) {
        const std::uint32_t c = in->Counts[k];
        const std::uint32_t now = Filter(in->Kids[k].get(), base, c, it, end);
        base += c;
        if (now == 0) continue;
        if (out != k) {
          in->Kids[out] = std::move(in->Kids[k]);
          in->SepAt[out] = in->SepAt[k];
          in->SepSize[out] = in->SepSize[k];
        }
        in->Counts[out++] = now;
        kept += now;
      }
      for (std::size_t k = out; k < kids; ++k) in->Kids[k].reset();
      in->N = static_cast<std::uint32_t>(out);
      in->Compact(false);
      in->Refresh();
      return kept;
    }
    auto* leaf = static_cast<LeafNode*>(n);
    const std::uint8_t* p = leaf->Block.data();
    std::string key;
    Bytes& out = Mid;
    out.clear();
    std::uint32_t kept = 0;
    std::size_t shared = 0;  // the next kept key's shared length with the last kept key
    for (std::uint32_t i = 0; i < count; ++i) {
      const Record r = Parse(p);
      p = r.End;
      key.resize(r.KeyShared);
      key.append(reinterpret_cast<const char*>(r.KeyRest), r.KeyRestSize);
      shared = std::min<std::size_t>(shared, r.KeyShared);
      if (it != end && static_cast<std::uint32_t>(*it) == base + i) {
        while (it != end && static_cast<std::uint32_t>(*it) <= base + i) ++it;
        continue;
      }
      PutRecord(out, reinterpret_cast<const std::uint8_t*>(key.data()), key.size(),
                kept ? shared : 0, r.Text, r.TextBytes, GetTag(r.Tag));
      shared = key.size();
      ++kept;
    }
    leaf->Block.Assign(out.data(), out.size());
    leaf->Count = kept;
    return kept;
  }

  void RemovePositions(const std::vector<std::int32_t>& ascending) {
    // Out-of-range and out-of-order positions are passed over.
    std::vector<std::int32_t> valid;
    valid.reserve(ascending.size());
    for (std::int32_t pos : ascending)
      if (pos >= 0 && static_cast<std::uint32_t>(pos) < Total &&
          (valid.empty() || pos > valid.back()))
        valid.push_back(pos);
    if (valid.empty()) return;
    const std::int32_t* it = valid.data();
    Total = Filter(Root.get(), 0, Total, it, valid.data() + valid.size());
    Invalidate();
    CollapseRoot();
  }

  template <typename F>
  void Visit(const Node* n, std::uint32_t& pos, std::wstring& text, F& f) const {
    if (!n->Leaf) {
      const auto* in = static_cast<const InnerNode*>(n);
      for (std::size_t k = 0; k < in->N; ++k) {
        // Leaves lie anywhere in memory: fetch the next one while this one is read.
        if (k + 1 < in->N) {
          const char* next = reinterpret_cast<const char*>(in->Kids[k + 1].get());
          for (std::size_t line = 0; line < sizeof(LeafNode); line += 64)
            __builtin_prefetch(next + line);
        }
        Visit(in->Kids[k].get(), pos, text, f);
      }
      return;
    }
    const auto* leaf = static_cast<const LeafNode*>(n);
    const std::uint8_t* p = leaf->Block.data();
    for (std::uint32_t i = 0; i < leaf->Count; ++i) {
      const Record r = Parse(p);
      p = r.End;
      DecodeText(r.Text, r.TextBytes, text);
      f(static_cast<std::int32_t>(pos++), text, GetTag(r.Tag));
    }
  }
};

WorkingList::WorkingList(Collation& collation) : collation_(collation), tree_(new Tree) {}
WorkingList::~WorkingList() = default;

std::int32_t WorkingList::Insert(const std::wstring& text) {
  lastInserted_ = static_cast<std::int32_t>(tree_->Insert(collation_.SortKey(text), text));
  return lastInserted_;
}

void WorkingList::RemoveAt(std::int32_t position) {
  if (position >= 0 && static_cast<std::uint32_t>(position) < tree_->Total)
    tree_->RemoveAt(static_cast<std::uint32_t>(position));
  lastInserted_ = -1;
}

void WorkingList::RemovePositions(const std::vector<std::int32_t>& ascending) {
  tree_->RemovePositions(ascending);
  lastInserted_ = -1;
}

std::int32_t WorkingList::Count() const { return static_cast<std::int32_t>(tree_->Total); }

std::wstring WorkingList::TextAt(std::int32_t position) const {
  return tree_->TextAt(static_cast<std::uint32_t>(position));
}

std::int32_t WorkingList::TagAt(std::int32_t position) const {
  return tree_->TagAt(static_cast<std::uint32_t>(position));
}

void WorkingList::SetTag(std::int32_t position, std::int32_t tag) {
  tree_->SetTag(static_cast<std::uint32_t>(position), tag);
}

void WorkingList::ForEach(
    const std::function<void(std::int32_t, const std::wstring&, std::int32_t)>& visit) const {
  std::uint32_t pos = 0;
  std::wstring text;
  tree_->Visit(tree_->Root.get(), pos, text, visit);
}

}  // namespace wisket
