/*
 * Turns a Change, with its before and after sides of record spans and bend files, into one
 * checksummed block of bytes and back, and puts a side onto the files of a stem. Writing goes from
 * WriteChangeFile through EncodeChange and PutSide to Writer; reading goes from ReadChangeFile
 * through DecodeChange and GetSide to Reader. The two paths must name the same fields in the same
 * order, since the bytes carry no field tags. WriteSideToFile then lays a side's spans over a
 * drawing and brings the bend files beside it into line.
 */
#include "workfiles/ChangeFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "platform/DirectFile.h"
#include "platform/Files.h"
#include "workfiles/FileNames.h"

namespace workfiles {

namespace {

// Listed character by character, so there is no closing zero and sizeof is exactly the 8 bytes
// that are written and compared.
constexpr char kMagic[8] = {'S', 'T', 'R', 'V', 'C', 'H', 'G', '1'};
// The most bytes one field may claim: far beyond any drawing, and small
// enough that a length read from a torn file never asks for a huge block.
constexpr std::uint64_t kFieldLimit = std::uint64_t{1} << 40;

// Appends fields to a vector it only refers to, so the vector must outlive it. Numbers go out
// lowest byte first whatever the machine's own order: U32(0x01020304) appends 04 03 02 01.
class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
  void U8(std::uint8_t v) { out_.push_back(v); }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out_.insert(out_.end(), p, p + size);
  }
  // The length goes first and no terminator follows, so a text may hold zero bytes.
  void Text(const std::string& text) {
    U32(static_cast<std::uint32_t>(text.size()));
    Bytes(text.data(), text.size());
  }

 private:
  std::vector<std::uint8_t>& out_;
};

// Reads fields from bytes, each checked against what is left of them.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool U8(std::uint8_t& v) {
    // at_ never passes size_, so this subtraction cannot wrap. Testing what is left, rather than
    // at_ plus the wanted size, also keeps a huge length from overflowing the sum.
    if (size_ - at_ < 1) return false;
    v = data_[at_++];
    return true;
  }
  bool U32(std::uint32_t& v) {
    if (size_ - at_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data_[at_ + i]) << (8 * i);
    at_ += 4;
    return true;
  }
  bool U64(std::uint64_t& v) {
    if (size_ - at_ < 8) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(data_[at_ + i]) << (8 * i);
    at_ += 8;
    return true;
  }
  // The size is tested before anything is allocated, so a false length costs no memory and leaves
  // `out` as it was.
  bool Bytes(std::uint64_t size, std::vector<std::uint8_t>& out) {
    if (size > kFieldLimit || size > size_ - at_) return false;
    out.assign(data_ + at_, data_ + at_ + size);
    at_ += static_cast<std::size_t>(size);
    return true;
  }
  bool Text(std::string& text) {
    std::uint32_t size = 0;
    if (!U32(size) || size > size_ - at_) return false;
    text.assign(reinterpret_cast<const char*>(data_ + at_), size);
    at_ += size;
    return true;
  }
  std::size_t At() const { return at_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// GetSide reads these fields back in this same order; a change to one needs the same change in the
// other.
void PutSide(Writer& w, const ChangeSide& side, int recordLength) {
  w.U64(side.FileSize);
  w.Text(side.WholeFile);
  w.U32(static_cast<std::uint32_t>(side.Spans.size()));
  for (const RecordSpan& span : side.Spans) {
    w.U64(static_cast<std::uint64_t>(span.First));
    // The count is in records, not bytes: 512 bytes with a record length of 256 are written as 2,
    // and the reader multiplies back. The test keeps a length of zero from being divided by.
    w.U32(recordLength > 0 ? static_cast<std::uint32_t>(span.Bytes.size() / static_cast<std::size_t>(recordLength)) : 0);
    w.Bytes(span.Bytes.data(), span.Bytes.size());
  }
  w.U8(side.BendFilesKnown ? 1 : 0);
  w.U32(static_cast<std::uint32_t>(side.BendFiles.size()));
  for (const BendFileBytes& bend : side.BendFiles) {
    w.Text(bend.Extension);
    w.U64(bend.Bytes.size());
    w.Bytes(bend.Bytes.data(), bend.Bytes.size());
  }
}

// Appends to the lists of `side`, so it expects a fresh one. After a false return the side may be
// partly filled, which is why DecodeChange reads into a local Change.
bool GetSide(Reader& r, ChangeSide& side, int recordLength) {
  std::uint32_t spans = 0;
  if (!r.U64(side.FileSize) || side.FileSize > kFieldLimit || !r.Text(side.WholeFile) || !r.U32(spans)) return false;
  long end = 1;  // the first record a span may start at: spans ascend and do not overlap
  for (std::uint32_t i = 0; i < spans; ++i) {
    RecordSpan span;
    std::uint64_t first = 0;
    std::uint32_t count = 0;
    // A span at record 5 with 3 records moves `end` to 8, so the next may start at 8 but not at 7.
    // An empty span is refused too.
    if (!r.U64(first) || !r.U32(count) || first < static_cast<std::uint64_t>(end) || first > kFieldLimit || count == 0)
      return false;
    span.First = static_cast<long>(first);
    // The product cannot overflow: the count is below 2^32 and DecodeChange lets no record length
    // above 2^20 through.
    if (!r.Bytes(std::uint64_t{count} * static_cast<std::uint64_t>(recordLength), span.Bytes)) return false;
    end = span.First + static_cast<long>(count);
    side.Spans.push_back(std::move(span));
  }
  std::uint8_t known = 0;
  std::uint32_t bends = 0;
  if (!r.U8(known) || known > 1 || !r.U32(bends)) return false;
  side.BendFilesKnown = known == 1;
  for (std::uint32_t i = 0; i < bends; ++i) {
    BendFileBytes bend;
    std::uint64_t size = 0;
    // One extension that gives no positive bend number fails the whole side, so text that is not a
    // bend extension never reaches a file name through here.
    if (!r.Text(bend.Extension) || BendNumberOfExtension(bend.Extension) <= 0 || !r.U64(size) ||
        !r.Bytes(size, bend.Bytes))
      return false;
    side.BendFiles.push_back(std::move(bend));
  }
  return true;
}

// True when every span of a side holds whole records, at record 1 or
// after, ascending and not overlapping, as a change file keeps them.
bool SpansWhole(const ChangeSide& side, int recordLength) {
  long end = 1;
  for (const RecordSpan& span : side.Spans) {
    const std::size_t length = static_cast<std::size_t>(recordLength);
    // The modulo needs a length above zero, which the caller tests first. The other conditions
    // match those of GetSide, so spans it would refuse are not written.
    if (span.First < end || span.Bytes.empty() || span.Bytes.size() % length != 0) return false;
    end = span.First + static_cast<long>(span.Bytes.size() / length);
  }
  return true;
}

}  // namespace

// Passing the result of one block as `hash` for the next gives the same value as hashing both in
// one run. The xor comes before the multiply; swapping them would make the checksums of files
// already written fail.
std::uint64_t Fnv1a64(const void* data, std::size_t size, std::uint64_t hash) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= p[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::vector<BendFileBytes> ReadBendFiles(const std::string& stem) {
  std::vector<BendFileBytes> files;
  for (const std::string& ext : BendExtensionsOfStem(stem)) {
    std::string bytes;
    // The file is looked up by the extension as listed, before lowering, since names may differ by
    // case on disk. One that cannot be read is left out of the result.
    if (!platform::ReadFileBytes(platform::ResolvePath(stem + "." + ext), bytes)) continue;
    std::string lower = ext;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    files.push_back({lower, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
  }
  // Sorted so that the same set of files gives the same list, whatever order the extensions were
  // listed in.
  std::sort(files.begin(), files.end(),
            [](const BendFileBytes& a, const BendFileBytes& b) { return a.Extension < b.Extension; });
  return files;
}

// Makes the stem's bend files exactly the listed ones, so an empty list deletes them all. It stops
// at the first failure, with the files handled before that already changed.
bool WriteBendFiles(const std::string& stem, const std::vector<BendFileBytes>& files) {
  for (const BendFileBytes& file : files) {
    const std::string path = stem + "." + file.Extension;
    const std::string_view bytes(reinterpret_cast<const char*>(file.Bytes.data()), file.Bytes.size());
    std::string held;
    // A file that already holds these bytes is left untouched.
    if (platform::ReadFileBytes(platform::ResolvePath(path), held) && held == bytes) continue;
    if (!platform::ReplaceOwnFile(path, bytes)) return false;
  }
  for (const std::string& extension : BendExtensionsOfStem(stem)) {
    // Compared without regard to case because ReadBendFiles lowers its extensions; an exact test
    // could delete a file just written.
    const bool listed = std::any_of(files.begin(), files.end(),
                                    [&](const BendFileBytes& f) { return SameNameNoCase(f.Extension, extension); });
    if (!listed && !platform::DeleteFile(stem + "." + extension)) return false;
  }
  return true;
}

// The number is not padded, so names do not sort by number: Change-10 comes before Change-9.
std::string ChangeFilePath(const std::string& prefix, std::uint64_t number) {
  return prefix + "Change-" + std::to_string(number) + ".chg";
}

std::string WholeFilePath(const std::string& prefix, std::uint64_t number, bool before) {
  return prefix + "Whole-" + std::to_string(number) + (before ? "b.drw" : "a.drw");
}

std::vector<std::uint8_t> EncodeChange(const Change& change) {
  std::vector<std::uint8_t> out;
  std::size_t size = 64;
  for (const ChangeSide* side : {&change.Before, &change.After}) {
    // The 12 is a span's first record (8) and count (4), and below a bend file's text length (4)
    // and size (8). The sum only reserves room; the vector still grows if more is needed.
    for (const RecordSpan& span : side->Spans) size += span.Bytes.size() + 12;
    for (const BendFileBytes& bend : side->BendFiles) size += bend.Bytes.size() + bend.Extension.size() + 12;
  }
  out.reserve(size);
  Writer w(out);
  w.Bytes(kMagic, sizeof kMagic);
  w.U64(change.Number);
  w.U64(change.Parent);
  w.U32(static_cast<std::uint32_t>(change.RecordLength));
  PutSide(w, change.Before, change.RecordLength);
  PutSide(w, change.After, change.RecordLength);
  // The checksum covers all bytes so far, magic included, and not itself or the number after it.
  // DecodeChange leaves out the same last 16 bytes.
  w.U64(Fnv1a64(out.data(), out.size()));
  w.U64(change.Number);
  return out;
}

// `change` is assigned only once everything has passed, so a failed read leaves it as it was.
bool DecodeChange(const std::vector<std::uint8_t>& bytes, Change& change) {
  // The checksum and the number again close the file: 16 bytes.
  if (bytes.size() < sizeof kMagic + 16 + 4 + 16 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
  const std::size_t body = bytes.size() - 16;
  Reader tail(bytes.data() + body, 16);
  std::uint64_t checksum = 0, lastNumber = 0;
  // These results need no test: the reader was given exactly the 16 bytes the two reads take.
  tail.U64(checksum);
  tail.U64(lastNumber);
  // Tested before any field is parsed, so damaged lengths and counts are mostly caught here rather
  // than in GetSide.
  if (checksum != Fnv1a64(bytes.data(), body)) return false;
  // Starts after the magic, so At() counts from there and the last test takes the magic off the
  // body too.
  Reader r(bytes.data() + sizeof kMagic, body - sizeof kMagic);
  Change read;
  std::uint32_t length = 0;
  if (!r.U64(read.Number) || !r.U64(read.Parent) || !r.U32(length) || length == 0 || length > (1u << 20)) return false;
  read.RecordLength = static_cast<int>(length);
  if (!GetSide(r, read.Before, read.RecordLength) || !GetSide(r, read.After, read.RecordLength)) return false;
  // Every byte of the body belongs to a field, and the number written last
  // is the one written first.
  if (r.At() != body - sizeof kMagic || lastNumber != read.Number) return false;
  change = std::move(read);
  return true;
}

bool WriteChangeFile(const std::string& path, const Change& change) {
  // The length is tested first because SpansWhole divides by it. All of this comes before the file
  // is touched, so a refused change leaves an existing file alone.
  if (change.RecordLength <= 0 || !SpansWhole(change.Before, change.RecordLength) ||
      !SpansWhole(change.After, change.RecordLength))
    return false;
  const std::vector<std::uint8_t> bytes = EncodeChange(change);
  return platform::ReplaceOwnFile(path, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool ReadChangeFile(const std::string& path, Change& change) {
  std::string bytes;
  if (!platform::ReadFileBytes(path, bytes)) return false;
  return DecodeChange(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), change);
}

namespace {

// Makes the stem's bend files the side's, when the side knows them.
bool WriteSideBendFiles(const std::string& stem, const ChangeSide& side) {
  // Bend files that are not known count as success and stay as they are, unlike a known but empty
  // list, which deletes them.
  return !side.BendFilesKnown || WriteBendFiles(stem, side.BendFiles);
}

}  // namespace

// The drawing comes first, and the bend files are touched only once it has succeeded. A failure in
// place can leave the drawing partly written; otherwise the work is done on the aside file, which
// is deleted on failure.
bool WriteSideToFile(const std::string& stem, const ChangeSide& side, int recordLength, bool inPlace) {
  if (recordLength <= 0) return false;
  const std::string host = platform::ResolvePath(stem + ".drw");
  const auto size = static_cast<long long>(side.FileSize);
  for (const RecordSpan& span : side.Spans)
    if (span.First < 1 || span.Bytes.size() % static_cast<std::size_t>(recordLength) != 0) return false;
  // Not in place: the drawing is made under an aside name, from a copy of
  // the whole side or of the file, and put in the file's place; its other
  // name keeps it as it was.
  const std::string target = inPlace ? host : platform::NewAsideName(host);
  const std::string& from = side.WholeFile.empty() ? host : platform::ResolvePath(side.WholeFile);
  bool ok = true;
  {
    platform::DirectFile file;
    if (!file.Open(target)) return false;
    if (!side.WholeFile.empty() || !inPlace) {
      platform::DirectFile whole;
      // -1 means the present drawing is the source and is copied whole. A separate whole file must
      // hold at least FileSize bytes, and only that many are taken.
      const long long copied = side.WholeFile.empty() ? -1 : size;
      ok = whole.OpenForReading(from) && whole.Size() >= std::max(0LL, copied) &&
           whole.CopyTo(file, copied < 0 ? whole.Size() : copied);
    }
    for (const RecordSpan& span : side.Spans) {
      // Records count from 1: with a length of 256, record 5 starts at byte 1024.
      const long long offset = static_cast<long long>(span.First - 1) * recordLength;
      ok = ok && file.WriteAt(offset, span.Bytes.data(), span.Bytes.size());
    }
    // Comes after the spans because writing them can lengthen the file, and a side with fewer
    // records than the source needs the rest cut off.
    ok = ok && (file.Size() == size || file.Resize(size));
  }
  // Both DirectFile objects have ended with the block above, before the finished file is moved or
  // deleted.
  if (!inPlace) {
    if (ok)
      ok = platform::PutOwnFileInPlace(target, host);
    else
      platform::DeleteFile(target);
  }
  return ok && WriteSideBendFiles(stem, side);
}

}  // namespace workfiles
