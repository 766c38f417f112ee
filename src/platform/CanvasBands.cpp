#include "platform/CanvasBands.h"

#include <QImage>
#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/CanvasSurface.h"
#include "platform/Cpus.h"
#include "platform/detail/CanvasDevice.h"
#include "platform/detail/DeferredOps.h"

namespace platform {

namespace detail {

std::uint64_t NextStampSerial() {
  static std::atomic<std::uint64_t> serials{0};
  return serials.fetch_add(1, std::memory_order_relaxed) + 1;
}

void DeferredOps::Start(int w, int h, int count) {
  width = std::max(1, w);
  height = std::max(1, h);
  bandCount = std::clamp(count, 1, height);
  bandRows = (height + bandCount - 1) / bandCount;
  // The lists keep their room from one picture to the next.
  bands.resize(static_cast<std::size_t>(bandCount));
  for (std::vector<DeferredOp>& b : bands) b.clear();
  stamps.clear();
  twins.clear();
  paints.clear();
  record = 0;
  bandRecords.resize(static_cast<std::size_t>(bandCount));
  for (std::vector<RecordStart>& b : bandRecords) b.clear();
  bandRecord.assign(static_cast<std::size_t>(bandCount), UINT32_MAX);
  last = nullptr;
  lastTop = INT_MAX;
  lastBottom = INT_MIN;
  placed = nullptr;
  lastStamp = nullptr;
  // A new epoch leaves every slot of the last one unset, without a pass
  // over them (only once the count wraps round).
  if (++epoch == 0) {
    stampSlots.fill(StampSlot{});
    epoch = 1;
  }
}

void DeferredOps::AddToBands(const DeferredOp& op, int top, int bottom) {
  const int lastBand = bandCount - 1;
  const int b0 = top < 0 ? 0 : std::min(top / bandRows, lastBand);
  const int b1 = bottom < 0 ? 0 : std::min(bottom / bandRows, lastBand);
  for (int b = b0; b <= b1; ++b) {
    const std::size_t i = static_cast<std::size_t>(b);
    if (bandRecord[i] != record) {
      bandRecords[i].push_back({static_cast<std::uint32_t>(bands[i].size()), record});
      bandRecord[i] = record;
    }
    bands[i].push_back(op);
  }
  if (b0 == b1) {
    // The rows of that band (the first and last take all beyond the picture).
    last = &bands[static_cast<std::size_t>(b0)];
    lastTop = b0 == 0 ? INT_MIN : b0 * bandRows;
    lastBottom = b0 == lastBand ? INT_MAX : (b0 + 1) * bandRows;
  }
}

std::uint32_t DeferredOps::StampIndex(const std::shared_ptr<const CircleStamp>& stamp) {
  StampSlot& slot = SlotOf(stamp.get());
  if (slot.stamp != stamp.get() || slot.epoch != epoch) {
    stamps.push_back(stamp);
    slot = {stamp.get(), static_cast<std::uint32_t>(stamps.size() - 1), epoch};
  }
  return slot.index;
}

void DeferredOps::AddStamp(const std::shared_ptr<const CircleStamp>& stamp, int x, int y, int drawMode) {
  const CircleStamp* s = stamp.get();
  const bool copy = drawMode != kDrawXor && drawMode != kDrawInvert;
  if (s == placed && x == placedX && y == placedY && copy) return;
  if (s != lastStamp) {
    lastStampIndex = StampIndex(stamp);
    lastStamp = s;
  }
  const int top = y + s->minDy, bottom = y + s->maxDy;
  if (top >= lastTop && bottom < lastBottom) {
    PutStamp(lastStampIndex, x, y, drawMode);
  } else {
    Add(StampOp(lastStampIndex, x, y, drawMode), top, bottom);
  }
  placed = copy ? s : nullptr;
  placedX = x;
  placedY = y;
}

void DeferredOps::AddPaint(const QRect& bounds, std::function<void(QPainter&)> paint, int drawMode, bool blends) {
  // Bands paint nothing outside an op's bounds, and take only the
  // picture's pixels of what it paints: the bounds are kept no further than
  // a few pixels beyond the picture (text is taken a few rows beyond them).
  const QRect kept = bounds.intersected(QRect(-32, -32, width + 64, height + 64));
  if (kept.isEmpty()) return;
  paints.push_back(std::move(paint));
  DeferredOp op;
  op.kind = DeferredOp::Paint;
  op.drawMode = static_cast<std::uint8_t>(drawMode);
  op.pattern = blends ? 1 : 0;
  op.x0 = static_cast<std::int16_t>(kept.left()), op.y0 = static_cast<std::int16_t>(kept.top());
  op.x1 = static_cast<std::int16_t>(kept.right()), op.y1 = static_cast<std::int16_t>(kept.bottom());
  op.index = static_cast<std::uint32_t>(paints.size() - 1);
  // A copy paints where the painter puts it, which the bounds give only
  // near enough (text): the bands a few rows beyond are given it too, each
  // painting its own rows of it.
  const bool xorMode = drawMode == kDrawXor || drawMode == kDrawInvert;
  const int pad = xorMode ? 0 : 8;
  Add(op, op.y0 - pad, op.y1 + pad);
}

DeferredOps::Twins& DeferredOps::TwinsOf(QRgb from, QRgb to) {
  for (Twins& t : twins)
    if (t.from == from && t.to == to) return t;
  twins.push_back({from, to, {}});
  return twins.back();
}

bool DeferredOps::Twin(Twins& t, std::uint32_t index, std::uint32_t& out) {
  if (index < t.of.size() && t.of[index] != UINT32_MAX) {
    out = t.of[index];
    return true;
  }
  const CircleStamp& st = *stamps[index];
  if (st.drawMode == kDrawXor || st.drawMode == kDrawInvert) return false;
  const QRgb from = t.from & 0x00FFFFFFu, to = t.to & 0x00FFFFFFu;
  auto made = std::make_shared<CircleStamp>(st);
  // The stamp recoloured back is this one where no pixel or colour of it
  // is in the colour recoloured to already (they would go back too).
  bool back = true;
  for (CircleStamp::Pixel& p : made->pixels) {
    if ((p.colour & 0x00FFFFFFu) == to) back = false;
    if ((p.colour & 0x00FFFFFFu) == from) p.colour = (p.colour & 0xFF000000u) | to;
  }
  back = back && st.colour != FromQRgb(t.to) && st.fillColour != FromQRgb(t.to);
  if (made->colour == FromQRgb(t.from)) made->colour = FromQRgb(t.to);
  if (made->fillColour == FromQRgb(t.from)) made->fillColour = FromQRgb(t.to);
  made->serial = NextStampSerial();
  stamps.push_back(std::move(made));
  out = static_cast<std::uint32_t>(stamps.size() - 1);
  const QRgb tFrom = t.from, tTo = t.to;
  const auto note = [&](Twins& of, std::uint32_t stamp, std::uint32_t twin) {
    if (of.of.size() <= stamp) of.of.resize(std::max<std::size_t>(stamp + 1, stamps.size()), UINT32_MAX);
    of.of[stamp] = twin;
  };
  note(t, index, out);
  // (TwinsOf may move `t`: it is not used after.)
  if (back && tFrom != tTo) note(TwinsOf(tTo, tFrom), out, index);
  return true;
}

bool DeferredOps::Recolour(const DeferredDrawing::Recolouring& changes) {
  if (changes.Changes.empty()) return true;
  // Each change's stamps, found once.
  std::vector<std::size_t> twinsOfChange;
  for (const DeferredDrawing::ColourChange& c : changes.Changes)
    twinsOfChange.push_back(static_cast<std::size_t>(
        &TwinsOf(qRgb(RedOf(c.From), GreenOf(c.From), BlueOf(c.From)), qRgb(RedOf(c.To), GreenOf(c.To), BlueOf(c.To))) -
        twins.data()));
  const auto recolour = [&](DeferredOp& op, std::size_t change) {
    if (op.drawMode == kDrawXor || op.drawMode == kDrawInvert) return false;
    switch (op.kind) {
      case DeferredOp::Thin:
      case DeferredOp::Fill: {
        const Twins& t = twins[change];
        if ((op.colour & 0x00FFFFFFu) == (t.from & 0x00FFFFFFu))
          op.colour = (op.colour & 0xFF000000u) | (t.to & 0x00FFFFFFu);
        return true;
      }
      case DeferredOp::Stamp: {
        std::uint32_t first = 0;
        if (!Twin(twins[change], op.index, first)) return false;
        if (op.pattern >= 0) {
          std::uint32_t second = 0;
          if (!Twin(twins[change], static_cast<std::uint32_t>(op.pattern), second) || second > 32767) return false;
          op.pattern = static_cast<std::int16_t>(second);
        }
        op.index = first;
        return true;
      }
      case DeferredOp::Paint:
        return false;
    }
    return false;
  };
  for (std::size_t b = 0; b < bands.size() && b < bandRecords.size(); ++b) {
    std::vector<DeferredOp>& ops = bands[b];
    const std::vector<RecordStart>& starts = bandRecords[b];
    for (std::size_t k = 0; k < starts.size(); ++k) {
      const std::uint32_t record = starts[k].record;
      if (record >= changes.Of.size() || changes.Of[record] == 0) continue;
      const std::size_t change = twinsOfChange[changes.Of[record] - 1];
      const std::size_t end = k + 1 < starts.size() ? starts[k + 1].op : ops.size();
      for (std::size_t i = starts[k].op; i < end; ++i)
        if (!recolour(ops[i], change)) return false;
    }
  }
  return true;
}

int BandTop(const DeferredOps& ops, int band) { return std::min(ops.height, band * ops.bandRows); }
int BandBottom(const DeferredOps& ops, int band) { return std::min(ops.height, (band + 1) * ops.bandRows); }

}  // namespace detail

namespace {

// The device of a deferred drawing: the target's size, no pixels, and the
// kept primitives.
class DeferredDevice : public detail::CanvasDevice {
 public:
  int Width() override { return ops.width; }
  int Height() override { return ops.height; }
  QPainter* Painter() override { return nullptr; }
  QPaintDevice* MetricsDevice() override { return &metrics; }
  bool SupportsXor() override { return true; }
  detail::DeferredOps* Deferred() override { return &ops; }
  void Clear(const QColor& colour) override {
    detail::DeferredOp op;
    op.kind = detail::DeferredOp::Fill;
    op.drawMode = kDrawCopy;
    op.x0 = 0, op.y0 = 0;
    op.x1 = static_cast<std::int16_t>(ops.width - 1), op.y1 = static_cast<std::int16_t>(ops.height - 1);
    op.colour = colour.rgb();
    ops.Add(op, 0, ops.height - 1);
  }

  detail::DeferredOps ops;
  // Font metrics as the canvas picture gives them (96 dots per inch).
  QImage metrics = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
  }();
};

DeferredDevice& DeviceOf(const DeferredDrawing& d) { return static_cast<DeferredDevice&>(d.Device()); }

// The drawing threads: started on first use, sleeping between runs. A run
// ends when its tasks are done: the caller does not wait for threads that
// have not woken yet (waking one can take longer than a whole run), and a
// thread that wakes after its run has ended finds no task left.
class DrawingPool {
 public:
  static DrawingPool& Instance() {
    static DrawingPool pool;
    return pool;
  }

  void Run(int count, const std::function<void(int)>& task) {
    if (count <= 0) return;
    if (inRun || count == 1 || DrawingThreads() <= 1) {
      for (int i = 0; i < count; ++i) task(i);
      return;
    }
    std::lock_guard<std::mutex> one(runMutex_);  // one run at a time
    struct Running {
      Running() { inRun = true; }
      ~Running() { inRun = false; }
    } running;
    StartThreads();
    // Before the run is given out: no thread of it takes a CPU before.
    spread_.Start(/*callerWorks=*/true, DrawingThreads());
    std::uint32_t generation = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      task_ = &task;
      count_ = count;
      done_.store(0);
      error_ = nullptr;
      generation = ++generation_;
      claims_.store(static_cast<std::uint64_t>(generation) << 32);
    }
    wake_.notify_all();
    Work(generation, task, count);
    // The last tasks may still be running on other threads.
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return done_.load() >= count; });
    task_ = nullptr;
    if (error_) std::rethrow_exception(error_);
  }

  ~DrawingPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

 private:
  void StartThreads() {
    const int wanted = DrawingThreads() - 1;
    while (static_cast<int>(threads_.size()) < wanted) threads_.emplace_back([this] { Loop(); });
  }

  // Takes the next task of run `generation` while that run has tasks left.
  // A task is claimed only while its run is the current one, and the run
  // cannot end before its claimed tasks are done, so the task it refers
  // to is still there.
  void Work(std::uint32_t generation, const std::function<void(int)>& task, int count) {
    for (;;) {
      std::uint64_t c = claims_.load(std::memory_order_acquire);
      for (;;) {
        if (static_cast<std::uint32_t>(c >> 32) != generation || static_cast<int>(c & 0xffffffffu) >= count) return;
        if (claims_.compare_exchange_weak(c, c + 1, std::memory_order_acq_rel)) break;
      }
      try {
        task(static_cast<int>(c & 0xffffffffu));
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!error_) error_ = std::current_exception();
      }
      if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
        // Taking the lock orders this with a caller about to sleep.
        { std::lock_guard<std::mutex> lock(mutex_); }
        finished_.notify_all();
      }
    }
  }

  void Loop() {
    inRun = true;
    std::uint32_t seen = 0;
    for (;;) {
      const std::function<void(int)>* task = nullptr;
      int count = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        task = task_;
        count = count_;
      }
      // A run that ended before this thread looked has no task left.
      if (task != nullptr) {
        spread_.Take();
        Work(seen, *task, count);
      }
    }
  }

  // Set on the drawing threads and on a thread while it runs tasks.
  static thread_local bool inRun;
  std::mutex runMutex_;
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::vector<std::thread> threads_;
  CpuSpread spread_;  // the run's threads over the CPUs
  const std::function<void(int)>* task_ = nullptr;
  int count_ = 0;
  std::uint32_t generation_ = 0;
  bool stop_ = false;
  std::exception_ptr error_;
  // The current run's generation (high half) and its next task (low half).
  std::atomic<std::uint64_t> claims_{0};
  std::atomic<int> done_{0};
};

thread_local bool DrawingPool::inRun = false;

}  // namespace

DeferredDrawing::DeferredDrawing() : CanvasDrawing(std::make_unique<DeferredDevice>()) {}
DeferredDrawing::~DeferredDrawing() = default;

void DeferredDrawing::Begin(const CanvasSurface& target, int threads) {
  // Four bands a thread: the parts of a drawing lie where they lie, and
  // with one band a thread the threads' shares of a picture are as uneven
  // as its halves (a sheet in the lower half of the view: two to one).
  threads = std::max(1, threads);
  const int bands = std::min(threads * 4, std::max(threads, target.PixelHeight() / 32));
  DeviceOf(*this).ops.Start(target.PixelWidth(), target.PixelHeight(), bands);
  CopyStateFrom(target);
  ClearTouched();
}

void DeferredDrawing::SetRecord(std::uint32_t record) { DeviceOf(*this).ops.SetRecord(record); }

bool DeferredDrawing::Recolour(const Recolouring& changes) {
  detail::DeferredOps& ops = DeviceOf(*this).ops;
  if (!ops.Recolour(changes)) return false;
  // The settings the last record drawn left, as it would have left them
  // drawn in its new colour.
  const ColourChange* last = changes.Find(ops.record);
  if (Touched() && ops.record != 0 && last != nullptr) {
    if (ForeColor() == last->From) SetForeColor(last->To);
    if (FillColor() == last->From) SetFillColor(last->To);
  }
  return true;
}

std::size_t DeferredDrawing::KeptStamps() const { return DeviceOf(*this).ops.stamps.size(); }

void PaintDeferred(CanvasSurface& target, const std::vector<DeferredDrawing*>& drawings) {
  if (drawings.empty()) return;
  std::vector<const detail::DeferredOps*> ops;
  ops.reserve(drawings.size());
  for (const DeferredDrawing* d : drawings) ops.push_back(&DeviceOf(*d).ops);
  QImage& image = detail::SurfacePixels(target);
  const detail::DeferredOps& first = *ops.front();
  if (first.width != image.width() || first.height != image.height()) return;
  uchar* base = image.bits();  // detached here, on the owning thread
  const qsizetype stride = image.bytesPerLine();
  RunOnDrawingThreads(first.bandCount, [&](int band) { detail::PaintBand(ops, band, base, stride); });
  if (target.Changed) target.Changed(0, 0, image.width(), image.height());
}

int DrawingThreads() {
  static const int threads = [] {
    // The CPUs the process may use, not the machine's: on 2 of 8 cores
    // 8 threads draw slower than 2.
    return std::clamp(UsableCpus(), 1, 8);
  }();
  return threads;
}

void RunOnDrawingThreads(int count, const std::function<void(int)>& task) {
  DrawingPool::Instance().Run(count, task);
}

}  // namespace platform
