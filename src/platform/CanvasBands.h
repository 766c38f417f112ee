#pragma once
// One picture drawn on several threads. A deferred drawing is a drawing
// with the pixel size, scale and settings of a canvas picture that works
// out the pixels of its primitives on the thread that draws on it and keeps
// them, in order, sorted by the bands of rows they reach; PaintDeferred
// then paints every band of the picture on its own thread from each
// deferred drawing in turn. The picture comes out as the primitives drawn
// straight on it in that order would have left it, in copy and in
// exclusive-or drawing, whatever the threads' timing.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/CanvasDrawing.h"

namespace platform {

class CanvasSurface;

// The largest picture, in pixels each way, that a deferred drawing is made
// for: it keeps its primitives in 16-bit pixel coordinates.
inline constexpr int kMaxDeferredSize = 16384;

class DeferredDrawing : public CanvasDrawing {
 public:
  DeferredDrawing();
  ~DeferredDrawing() override;
  // Drops what was kept and takes the target's pixel size, scale, settings
  // and current point (and clears Touched); primitives are sorted into
  // bands of rows for `threads` drawing threads to paint, a few bands for
  // each (of 32 rows at least), so that a thread whose bands hold little
  // paints more of them. Call it on the thread that owns the target, which
  // is at most kMaxDeferredSize pixels each way.
  void Begin(const CanvasSurface& target, int threads);

  // The record the primitives drawn from now on belong to (Begin sets 0,
  // none): the pixels a primitive keeps are one record's, and a stamp
  // placed again where the one before it lies is left out only within a
  // record.
  void SetRecord(std::uint32_t record);
  // A change of colour: of a record's primitives, those painting in colour
  // From paint in To (colours as the program keeps them).
  struct ColourChange {
    std::int32_t From = 0, To = 0;
  };
  // The changes of colour of a recolour, one byte a record: record n's is
  // Changes[Of[n] - 1], none where Of[n] is 0 or n is past its end. The
  // changes are few (a few kinds of record, a few colours), so that the
  // list of a whole drawing's records costs a byte a record, not a change
  // a record.
  struct Recolouring {
    static constexpr std::size_t kMostChanges = 255;
    std::vector<ColourChange> Changes;
    std::vector<std::uint8_t> Of;
    const ColourChange* Find(std::uint32_t record) const {
      return record < Of.size() && Of[record] != 0 ? &Changes[Of[record] - 1] : nullptr;
    }
  };
  // The primitives kept of each record `changes` names recoloured so, in
  // place, with the settings left as the last record drawn would have left
  // them in its new colour; painted again by PaintDeferred they leave the
  // pixels drawing them in those colours would. False where some of them
  // cannot be (an exclusive-or, a primitive the painter paints), some
  // perhaps recoloured: the drawing is then to be begun anew. A stamp is
  // recoloured once for each change of colour until the drawing is begun
  // anew, and a stamp recoloured back is the one it was made from where
  // that gives its pixels: markings back and forth keep no more stamps.
  bool Recolour(const Recolouring& changes);
  // The stamps kept (those placed, and those recoloured from them).
  std::size_t KeptStamps() const;
};

// Paints what the drawings kept, the drawings in the order given, into the
// target (whose pixel size they began with), the bands of rows on the
// drawing threads, each band on one; the target's Changed runs once after.
void PaintDeferred(CanvasSurface& target, const std::vector<DeferredDrawing*>& drawings);

// The threads a picture is drawn on: the CPUs the process may use when
// first asked (affinity mask and cgroup quota), at most 8.
int DrawingThreads();
// Runs task(0) .. task(count - 1), each once, on the drawing threads (the
// caller's among them) and returns when all have run; an exception of a
// task is thrown again here. A task that runs tasks itself runs them in
// its own thread.
void RunOnDrawingThreads(int count, const std::function<void(int)>& task);

}  // namespace platform
