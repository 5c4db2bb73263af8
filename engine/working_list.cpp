#include "engine/working_list.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace wisket {

// A counted B+tree. Inner nodes hold their children's entry counts (for positions) and one
// separator key per child after the first; leaves hold their entries front-coded in one byte
// block: each entry stores only what its key and its text do not share with the entry before
// it. Sorted URLs share long prefixes (scheme, host, path), so a leaf costs a fraction of the
// texts and keys it holds, and a few hundred bytes are decoded per access.
//
// Entry record: varint keyShared, varint keyRest, keyRest bytes,
//               varint textShared, varint textRest, textRest code units as varints,
//               varint zigzag(tag)   (last, so a tag can be rewritten in place)
//
// Separators: for child i > 0, max(child i-1) <= seps[i] <= min(child i). Inserts and removals
// keep that true without touching the separators, and an insert goes to the last child whose
// separator is <= its key, which puts equal keys after their equals.

namespace {

constexpr std::size_t kLeafBytes = 768;  // a leaf splits once its block grows beyond this
constexpr std::size_t kFanout = 64;       // an inner node splits beyond this many children

using Bytes = std::vector<std::uint8_t>;

void PutVarint(Bytes& out, std::uint32_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}

std::uint32_t GetVarint(const std::uint8_t*& p) {
  std::uint32_t v = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t b = *p++;
    v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
    if (b < 0x80) return v;
  }
}

std::uint32_t ZigZag(std::int32_t n) {
  return (static_cast<std::uint32_t>(n) << 1) ^ static_cast<std::uint32_t>(n >> 31);
}
std::int32_t UnZigZag(std::uint32_t v) {
  return static_cast<std::int32_t>((v >> 1) ^ (~(v & 1) + 1));
}

template <typename A, typename B>
std::size_t SharedPrefix(const A& a, const B& b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

struct Entry {
  std::string Key;
  std::wstring Text;
  std::int32_t Tag = 0;
};

// Appends e's record, front-coded against the entry before it.
void Encode(Bytes& out, const std::string& key, const std::wstring& text, std::int32_t tag,
            const std::string& prevKey, const std::wstring& prevText) {
  const std::size_t ks = SharedPrefix(key, prevKey);
  PutVarint(out, static_cast<std::uint32_t>(ks));
  PutVarint(out, static_cast<std::uint32_t>(key.size() - ks));
  out.insert(out.end(), key.begin() + static_cast<std::ptrdiff_t>(ks), key.end());
  const std::size_t ts = SharedPrefix(text, prevText);
  PutVarint(out, static_cast<std::uint32_t>(ts));
  PutVarint(out, static_cast<std::uint32_t>(text.size() - ts));
  for (std::size_t i = ts; i < text.size(); ++i)
    PutVarint(out, static_cast<std::uint32_t>(text[i]));
  PutVarint(out, ZigZag(tag));
}

// Decodes the record at p over the previous entry held in e; returns the end of the record.
const std::uint8_t* Decode(const std::uint8_t* p, Entry& e) {
  const std::uint32_t ks = GetVarint(p);
  const std::uint32_t kr = GetVarint(p);
  e.Key.resize(ks);
  e.Key.append(reinterpret_cast<const char*>(p), kr);
  p += kr;
  const std::uint32_t ts = GetVarint(p);
  const std::uint32_t tr = GetVarint(p);
  e.Text.resize(ts);
  for (std::uint32_t i = 0; i < tr; ++i) e.Text.push_back(static_cast<wchar_t>(GetVarint(p)));
  e.Tag = UnZigZag(GetVarint(p));
  return p;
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
    Bytes Block;
    std::uint32_t Count = 0;
  };
  struct InnerNode final : Node {
    InnerNode() : Node(false) {}
    std::vector<std::unique_ptr<Node>> Kids;
    std::vector<std::uint32_t> Counts;
    std::vector<std::string> Seps;  // Seps[0] is never read
  };
  struct Step {
    InnerNode* Inner;
    std::size_t Kid;
  };

  std::unique_ptr<Node> Root{new LeafNode};
  Entry ScratchPrev, ScratchNext;
  Bytes ScratchBytes;

  // Replaces block[from, to) with what; a growing block gets an eighth more room than it needs,
  // so that most inserts move bytes within it instead of reallocating.
  static void Splice(Bytes& block, std::size_t from, std::size_t to, const Bytes& what) {
    const std::size_t size = block.size() - (to - from) + what.size();
    if (size > block.capacity()) {
      Bytes grown;
      grown.reserve(size + size / 8);
      grown.insert(grown.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(from));
      grown.insert(grown.end(), what.begin(), what.end());
      grown.insert(grown.end(), block.begin() + static_cast<std::ptrdiff_t>(to), block.end());
      block.swap(grown);
      return;
    }
    block.erase(block.begin() + static_cast<std::ptrdiff_t>(from),
                block.begin() + static_cast<std::ptrdiff_t>(to));
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(from), what.begin(), what.end());
  }
  std::uint32_t Total = 0;

  // The last entry decoded, so that walking positions in order (and reading the neighbour of an
  // insert) decodes each record once.
  struct Cursor {
    const LeafNode* Leaf = nullptr;
    std::uint32_t Index = 0;         // within the leaf
    std::uint32_t Position = 0;      // within the list
    std::size_t Begin = 0, End = 0;  // the record's bytes in the leaf block
    Entry Current;
  } Cur;

  void Invalidate() { Cur.Leaf = nullptr; }

  // Descends to the leaf holding position pos; fills the path and the position's index there.
  LeafNode* Locate(std::uint32_t pos, std::vector<Step>* path, std::uint32_t& index) {
    Node* n = Root.get();
    while (!n->Leaf) {
      auto* in = static_cast<InnerNode*>(n);
      std::size_t k = 0;
      while (pos >= in->Counts[k]) pos -= in->Counts[k++];
      if (path) path->push_back({in, k});
      n = in->Kids[k].get();
    }
    index = pos;
    return static_cast<LeafNode*>(n);
  }

  // Leaves the cursor on the entry at pos and returns it.
  const Entry& At(std::uint32_t pos) {
    if (Cur.Leaf && pos == Cur.Position) return Cur.Current;
    if (Cur.Leaf && pos == Cur.Position + 1 && Cur.Index + 1 < Cur.Leaf->Count) {
      Advance();
      Cur.Position = pos;
      return Cur.Current;
    }
    std::uint32_t index = 0;
    const LeafNode* leaf = Locate(pos, nullptr, index);
    if (Cur.Leaf != leaf || Cur.Index > index) {
      Cur.Leaf = leaf;
      Cur.Index = 0;
      Cur.Begin = 0;
      Cur.Current = Entry();
      Cur.End = Decode(leaf->Block.data(), Cur.Current) - leaf->Block.data();
    }
    while (Cur.Index < index) Advance();
    Cur.Position = pos;
    return Cur.Current;
  }

  void Advance() {
    const std::uint8_t* base = Cur.Leaf->Block.data();
    Cur.Begin = Cur.End;
    Cur.End = Decode(base + Cur.Begin, Cur.Current) - base;
    ++Cur.Index;
  }

  static std::vector<Entry> DecodeAll(const LeafNode& leaf) {
    std::vector<Entry> all(leaf.Count);
    const std::uint8_t* p = leaf.Block.data();
    Entry e;
    for (auto& slot : all) {
      p = Decode(p, e);
      slot = e;
    }
    return all;
  }

  static void EncodeAll(LeafNode& leaf, const std::vector<Entry>& all, std::size_t from,
                        std::size_t to) {
    Bytes out;
    const std::string noKey;
    const std::wstring noText;
    for (std::size_t i = from; i < to; ++i)
      Encode(out, all[i].Key, all[i].Text, all[i].Tag, i > from ? all[i - 1].Key : noKey,
             i > from ? all[i - 1].Text : noText);
    out.shrink_to_fit();
    leaf.Block.swap(out);
    leaf.Count = static_cast<std::uint32_t>(to - from);
  }

  // Puts a new right sibling with its separator after path's last step (or a new root).
  void AddSibling(std::vector<Step>& path, std::unique_ptr<Node> right, std::uint32_t leftCount,
                  std::uint32_t rightCount, std::string sep) {
    if (path.empty()) {
      auto root = std::make_unique<InnerNode>();
      root->Kids.push_back(std::move(Root));
      root->Kids.push_back(std::move(right));
      root->Counts = {leftCount, rightCount};
      root->Seps.resize(2);
      root->Seps[1] = std::move(sep);
      Root = std::move(root);
      return;
    }
    const Step s = path.back();
    path.pop_back();
    InnerNode* in = s.Inner;
    in->Counts[s.Kid] = leftCount;
    in->Kids.insert(in->Kids.begin() + static_cast<std::ptrdiff_t>(s.Kid + 1), std::move(right));
    in->Counts.insert(in->Counts.begin() + static_cast<std::ptrdiff_t>(s.Kid + 1), rightCount);
    in->Seps.insert(in->Seps.begin() + static_cast<std::ptrdiff_t>(s.Kid + 1), std::move(sep));
    if (in->Kids.size() <= kFanout) return;
    // Split the inner node in two halves; the right half's first separator goes up.
    const std::size_t half = in->Kids.size() / 2;
    auto sib = std::make_unique<InnerNode>();
    sib->Kids.assign(std::make_move_iterator(in->Kids.begin() + static_cast<std::ptrdiff_t>(half)),
                     std::make_move_iterator(in->Kids.end()));
    sib->Counts.assign(in->Counts.begin() + static_cast<std::ptrdiff_t>(half), in->Counts.end());
    sib->Seps.assign(std::make_move_iterator(in->Seps.begin() + static_cast<std::ptrdiff_t>(half)),
                     std::make_move_iterator(in->Seps.end()));
    in->Kids.resize(half);
    in->Counts.resize(half);
    in->Seps.resize(half);
    std::string up = std::move(sib->Seps[0]);
    sib->Seps[0].clear();
    std::uint32_t l = 0, r = 0;
    for (auto c : in->Counts) l += c;
    for (auto c : sib->Counts) r += c;
    AddSibling(path, std::move(sib), l, r, std::move(up));
  }

  void SplitLeaf(LeafNode* leaf, std::vector<Step>& path) {
    std::vector<Entry> all = DecodeAll(*leaf);
    const std::size_t half = all.size() / 2;
    auto right = std::make_unique<LeafNode>();
    EncodeAll(*right, all, half, all.size());
    EncodeAll(*leaf, all, 0, half);
    const std::uint32_t rightCount = right->Count;
    AddSibling(path, std::move(right), leaf->Count, rightCount, all[half].Key);
  }

  std::uint32_t Insert(std::string key, const std::wstring& text) {
    std::vector<Step> path;
    std::uint32_t base = 0;
    Node* n = Root.get();
    while (!n->Leaf) {
      auto* in = static_cast<InnerNode*>(n);
      // The last child whose separator is <= key.
      auto it = std::upper_bound(in->Seps.begin() + 1, in->Seps.end(), key);
      const std::size_t k = static_cast<std::size_t>(it - in->Seps.begin()) - 1;
      for (std::size_t i = 0; i < k; ++i) base += in->Counts[i];
      ++in->Counts[k];
      path.push_back({in, k});
      n = in->Kids[k].get();
    }
    auto* leaf = static_cast<LeafNode*>(n);
    // Find the first entry whose key is greater; the new entry goes before it.
    // Walk the front-coded records keeping m = the length that key shares with prev (the last
    // entry not greater than key); a record's own shared length against prev then decides most
    // comparisons without touching its bytes.
    Entry& prev = ScratchPrev;
    prev.Key.clear();
    prev.Text.clear();
    prev.Tag = 0;
    std::uint32_t index = 0;
    std::size_t at = 0, prevBegin = 0, m = 0;
    const std::uint8_t* data = leaf->Block.data();
    bool hasNext = false;
    while (index < leaf->Count) {
      const std::uint8_t* p = data + at;
      const std::uint32_t ks = GetVarint(p);
      const std::uint32_t kr = GetVarint(p);
      bool greater;
      std::size_t common = 0;
      if (ks != m) {
        greater = ks < m;  // ks > m: the record equals prev where prev is below key
      } else {
        const std::size_t rest = key.size() - m;
        const std::size_t n = std::min<std::size_t>(kr, rest);
        while (common < n && static_cast<std::uint8_t>(key[m + common]) == p[common]) ++common;
        if (common < n)
          greater = p[common] > static_cast<std::uint8_t>(key[m + common]);
        else
          greater = kr > rest;  // key is a proper prefix of the record's key
      }
      if (greater) {
        hasNext = true;
        break;
      }
      if (ks == m) m += common;
      prevBegin = at;
      at = static_cast<std::size_t>(Decode(data + at, prev) - data);
      ++index;
    }
    Entry& next = ScratchNext;
    std::size_t nextEnd = at;
    if (hasNext) {
      next.Key.assign(prev.Key);
      next.Text.assign(prev.Text);
      nextEnd = static_cast<std::size_t>(Decode(data + at, next) - data);
    }
    Bytes& mid = ScratchBytes;
    mid.clear();
    Encode(mid, key, text, 0, prev.Key, prev.Text);
    if (hasNext) Encode(mid, next.Key, next.Text, next.Tag, key, text);
    Splice(leaf->Block, at, nextEnd, mid);
    ++leaf->Count;
    ++Total;
    Invalidate();
    if (leaf->Block.size() > kLeafBytes && leaf->Count >= 2) {
      SplitLeaf(leaf, path);
    } else if (index > 0) {
      // Leave the cursor on the new entry's predecessor, the entry the survey reads next.
      Cur.Leaf = leaf;
      Cur.Index = index - 1;
      Cur.Position = base + index - 1;
      std::swap(Cur.Current, prev);
      Cur.Begin = prevBegin;
      Cur.End = at;
    }
    return base + index;
  }

  void RemoveAt(std::uint32_t pos) {
    std::vector<Step> path;
    std::uint32_t index = 0;
    LeafNode* leaf = Locate(pos, &path, index);
    Entry prev, e;
    const std::uint8_t* data = leaf->Block.data();
    std::size_t begin = 0;
    for (std::uint32_t i = 0; i < index; ++i) {
      begin = static_cast<std::size_t>(Decode(data + begin, prev) - data);
    }
    e = prev;
    std::size_t end = static_cast<std::size_t>(Decode(data + begin, e) - data);
    Bytes out(leaf->Block.begin(), leaf->Block.begin() + static_cast<std::ptrdiff_t>(begin));
    if (index + 1 < leaf->Count) {
      Entry next = e;
      const std::size_t nextEnd = static_cast<std::size_t>(Decode(data + end, next) - data);
      Encode(out, next.Key, next.Text, next.Tag, prev.Key, prev.Text);
      out.insert(out.end(), leaf->Block.begin() + static_cast<std::ptrdiff_t>(nextEnd),
                 leaf->Block.end());
    }
    out.shrink_to_fit();
    leaf->Block.swap(out);
    --leaf->Count;
    --Total;
    Invalidate();
    for (const Step& s : path) --s.Inner->Counts[s.Kid];
    // Drop emptied nodes upwards, then a root left with a single child.
    bool empty = leaf->Count == 0;
    while (empty && !path.empty()) {
      const Step s = path.back();
      path.pop_back();
      InnerNode* in = s.Inner;
      in->Kids.erase(in->Kids.begin() + static_cast<std::ptrdiff_t>(s.Kid));
      in->Counts.erase(in->Counts.begin() + static_cast<std::ptrdiff_t>(s.Kid));
      in->Seps.erase(in->Seps.begin() + static_cast<std::ptrdiff_t>(s.Kid));
      empty = in->Kids.empty();
    }
    if (empty) Root = std::make_unique<LeafNode>();
    while (!Root->Leaf && static_cast<InnerNode*>(Root.get())->Kids.size() == 1) {
      std::unique_ptr<Node> only = std::move(static_cast<InnerNode*>(Root.get())->Kids[0]);
      Root = std::move(only);
    }
  }

  void SetTag(std::uint32_t pos, std::int32_t tag) {
    At(pos);
    auto* leaf = const_cast<LeafNode*>(Cur.Leaf);
    Bytes tagBytes;
    PutVarint(tagBytes, ZigZag(Cur.Current.Tag));
    const std::size_t tagAt = Cur.End - tagBytes.size();
    Bytes newTag;
    PutVarint(newTag, ZigZag(tag));
    Bytes& b = leaf->Block;
    if (newTag.size() == tagBytes.size()) {
      std::copy(newTag.begin(), newTag.end(), b.begin() + static_cast<std::ptrdiff_t>(tagAt));
    } else {
      Bytes out(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(tagAt));
      out.insert(out.end(), newTag.begin(), newTag.end());
      out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(Cur.End), b.end());
      b.swap(out);
      Cur.End = tagAt + newTag.size();
    }
    Cur.Current.Tag = tag;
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

std::int32_t WorkingList::Count() const { return static_cast<std::int32_t>(tree_->Total); }

std::wstring WorkingList::TextAt(std::int32_t position) const {
  return tree_->At(static_cast<std::uint32_t>(position)).Text;
}

std::int32_t WorkingList::TagAt(std::int32_t position) const {
  return tree_->At(static_cast<std::uint32_t>(position)).Tag;
}

void WorkingList::SetTag(std::int32_t position, std::int32_t tag) {
  tree_->SetTag(static_cast<std::uint32_t>(position), tag);
}

}  // namespace wisket
