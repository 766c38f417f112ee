#pragma once
// Inside the platform layer only: the primitives a deferred drawing keeps
// (see platform/CanvasBands.h), each as the pixels it will paint have been
// worked out on the drawing's thread, sorted into the bands of rows they
// reach so that each band paints its own share in order.

#include <QImage>
#include <QPainter>
#include <QRect>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/CanvasBands.h"
#include "platform/CanvasDrawing.h"

namespace platform {
class CanvasSurface;
namespace detail {

// The pixels one full circle paints, relative to its centre pixel.
struct CircleStamp {
  struct Pixel {
    int dx, dy;
    QRgb colour;
  };
  double rx = 0, ry = 0, penWidth = 0;
  long colour = 0;
  int penStyle = 0;
  long fillColour = 0;
  int fillStyle = 0;
  int minDy = 0, maxDy = 0;  // rows the pixels reach
  int minDx = 0, maxDx = 0;  // and columns
  // The pixels of a stamp of several pieces (PixelStampPiece) hold what
  // the draw mode it was made for puts into the picture: the colour in copy,
  // the bits to flip in exclusive-or; -1 for a circle's own stamp.
  int drawMode = -1;
  // Tells this stamp from every other made in the process, including one
  // made later where a dropped one lay (see CanvasDevice::placed).
  std::uint64_t serial = 0;
  std::vector<Pixel> pixels;
};

// A new serial for a stamp (never 0).
std::uint64_t NextStampSerial();

// Sixteen bytes: a redraw keeps hundreds of thousands of them, written once
// and read once, and their size is what it costs. The coordinates are
// pixels near the picture (see kMaxDeferredSize).
struct DeferredOp {
  enum Kind : std::uint8_t { Thin, Stamp, Fill, Paint };
  Kind kind = Thin;
  std::uint8_t drawMode = 0; // the draw mode (kDrawCopy, kDrawXor, kDrawInvert)
  // Thin: the dash pattern, -1 solid; Paint: 1 blends (text), else 0;
  // Stamp: the index of a second stamp placed after the first, -1 none.
  std::int16_t pattern = -1;
  // Thin: from (x0, y0) up to (x1, y1). Stamp: centre (x0, y0), and the
  // second stamp's (x1, y1), in the same draw mode (two stamps an op halve
  // what a redraw's hits keep). Fill: the pixels x0..x1, y0..y1. Paint: the
  // bounds, left, top, right, bottom, within a few pixels of the picture.
  std::int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  union {
    QRgb colour = 0;         // Thin, Fill
    std::uint32_t index;     // Stamp: in stamps; Paint: in paints
  };
};
static_assert(sizeof(DeferredOp) == 16);

// What a deferred drawing has kept.
struct DeferredOps {
  int width = 1, height = 1;  // the target's pixels
  int bandRows = 1;           // rows a band; the last band takes the rest
  int bandCount = 1;
  std::vector<std::vector<DeferredOp>> bands;
  std::vector<std::shared_ptr<const CircleStamp>> stamps;
  std::vector<std::function<void(QPainter&)>> paints;
  // The band an op went into last and its rows.
  std::vector<DeferredOp>* last = nullptr;
  int lastTop = 2147483647, lastBottom = -2147483647 - 1;
  // The stamp of the op kept last, while that op is a stamp in copy mode
  // (null after any other op), and its centre: the same stamp kept again
  // there changes no pixel, in whatever band it is painted. The stamps
  // list holds it, so no other stamp can be at its address meanwhile.
  const CircleStamp* placed = nullptr;
  int placedX = 0, placedY = 0;
  // The stamp kept last, whatever came after, and its index in stamps:
  // the hits of a pattern place the same stamp many times in a row.
  const CircleStamp* lastStamp = nullptr;
  std::uint32_t lastStampIndex = 0;
  // Stamps kept and their indexes by their address, one a slot: a stamp
  // met again is found in its slot unless another took it since (it is
  // then kept again). The stamps list holds each stamp a slot of this
  // start names. A redraw's patterns placed whole place many stamps of
  // their own, each often: the slots are many.
  // A slot counts only when it was set since the drawing last started
  // (`epoch`): starting leaves the slots as they are.
  struct StampSlot {
    const CircleStamp* stamp = nullptr;
    std::uint32_t index = 0;
    std::uint32_t epoch = 0;
  };
  std::array<StampSlot, 1024> stampSlots{};
  std::uint32_t epoch = 1;
  // The record the ops kept now belong to (see DeferredDrawing::SetRecord),
  // and where each record's ops start in each band: the ops of a band from
  // one start to the next are that start's record's. The starts of a band
  // follow the order the records were drawn in.
  struct RecordStart {
    std::uint32_t op = 0;
    std::uint32_t record = 0;
  };
  std::uint32_t record = 0;
  std::vector<std::vector<RecordStart>> bandRecords;
  std::vector<std::uint32_t> bandRecord;  // the record of each band's last op
  // Ops kept from here on belong to record `r`: no op holds pixels of two
  // records, nor is a stamp of one left out as the repeat of another's.
  void SetRecord(std::uint32_t r) {
    if (r == record) return;
    record = r;
    last = nullptr;
    lastTop = 2147483647;
    lastBottom = -2147483647 - 1;
    placed = nullptr;
  }
  // The ops of each record `changes` names (ascending by record, each
  // once) painting in its colour From paint in To. False, with some ops
  // perhaps changed, where one of them cannot be (an exclusive-or, a
  // painter's op, a stamp op whose second stamp's index would not fit).
  bool Recolour(const DeferredDrawing::Recolouring& changes);
  // The stamps recoloured for one change of colour since Start: of[i] is
  // the index of stamp i's recoloured twin, UINT32_MAX none yet.
  struct Twins {
    QRgb from = 0, to = 0;
    std::vector<std::uint32_t> of;
  };
  std::vector<Twins> twins;
  Twins& TwinsOf(QRgb from, QRgb to);
  // The index of stamp `index` recoloured by `t`, made and kept at first
  // asking (noted too as the way back of the twin where it is); false for a
  // stamp of an exclusive-or.
  bool Twin(Twins& t, std::uint32_t index, std::uint32_t& out);
  StampSlot& SlotOf(const CircleStamp* s) {
    // Stamps are allocated at least 16 bytes apart.
    const auto address = reinterpret_cast<std::uintptr_t>(s);
    return stampSlots[((address >> 4) ^ (address >> 10)) % stampSlots.size()];
  }

  void Start(int w, int h, int count);
  // Puts the op into every band the rows top..bottom (top <= bottom) reach.
  void Add(const DeferredOp& op, int top, int bottom) {
    placed = nullptr;
    // Most ops lie in the band of the op before.
    if (top >= lastTop && bottom < lastBottom) {
      last->push_back(op);
      return;
    }
    AddToBands(op, top, bottom);
  }
  void AddToBands(const DeferredOp& op, int top, int bottom);
  // Keeps the stamp centred on (x, y) in the draw mode; nothing when the op
  // kept last is the same stamp there in copy mode.
  void AddStamp(const std::shared_ptr<const CircleStamp>& stamp, int x, int y, int drawMode);
  // AddStamp for a repeat, or for a stamp found in its slot lying in the
  // band of the op before, whose list has room: done here without a call
  // (a redraw keeps about a million stamps), true; false when AddStamp is
  // to keep it.
  [[gnu::always_inline]] bool AddStampQuickly(const CircleStamp* s, int x, int y, int drawMode) {
    const bool copy = drawMode != kDrawXor && drawMode != kDrawInvert;
    if (s == placed && x == placedX && y == placedY && copy) return true;
    const int top = y + s->minDy, bottom = y + s->maxDy;
    if (top < lastTop || bottom >= lastBottom || last->size() == last->capacity()) return false;
    if (s != lastStamp) {
      const StampSlot& slot = SlotOf(s);
      if (slot.stamp != s || slot.epoch != epoch) return false;
      lastStamp = s;
      lastStampIndex = slot.index;
    }
    PutStamp(lastStampIndex, x, y, drawMode);
    placed = copy ? s : nullptr;
    placedX = x;
    placedY = y;
    return true;
  }
  // Puts the stamp op into the band of the op before, which the stamp lies
  // in: as the second stamp of the op last put there when that is a stamp
  // alone in the same draw mode (nothing of the band's comes between them).
  [[gnu::always_inline]] void PutStamp(std::uint32_t index, int x, int y, int drawMode) {
    if (!last->empty()) {
      DeferredOp& back = last->back();
      if (back.kind == DeferredOp::Stamp && back.pattern < 0 && back.drawMode == drawMode && index <= 32767) {
        back.pattern = static_cast<std::int16_t>(index);
        back.x1 = static_cast<std::int16_t>(x);
        back.y1 = static_cast<std::int16_t>(y);
        return;
      }
    }
    last->push_back(StampOp(index, x, y, drawMode));
  }
  // The op of stamp `index` centred on (x, y), alone.
  static DeferredOp StampOp(std::uint32_t index, int x, int y, int drawMode) {
    DeferredOp op;
    op.kind = DeferredOp::Stamp;
    op.drawMode = static_cast<std::uint8_t>(drawMode);
    op.x0 = static_cast<std::int16_t>(x);
    op.y0 = static_cast<std::int16_t>(y);
    op.index = index;
    return op;
  }
  // The stamp's index in stamps, kept there first if its slot names
  // another.
  std::uint32_t StampIndex(const std::shared_ptr<const CircleStamp>& stamp);
  void AddPaint(const QRect& bounds, std::function<void(QPainter&)> paint, int drawMode, bool blends);
};

// Rows [top, bottom) of a band and the row of the first band pixel.
int BandTop(const DeferredOps& ops, int band);
int BandBottom(const DeferredOps& ops, int band);

// Paints `paint` onto a cleared scratch layer of the image's size clipped
// to `area`, then xors each covered pixel of the image once with the
// scratch colour, or inverts it.
void XorPaint(QImage& image, QImage& scratch, std::unique_ptr<QPainter>& scratchPainter, const QRect& area,
              const std::function<void(QPainter&)>& paint, bool invert);

// Paints band `band` of the drawings' ops, in order, into the picture
// whose row 0 is at `base`.
void PaintBand(const std::vector<const DeferredOps*>& drawings, int band, uchar* base, qsizetype stride);

// The pixels of a canvas picture, with any painting on it ended.
QImage& SurfacePixels(CanvasSurface& surface);

}  // namespace detail
}  // namespace platform
