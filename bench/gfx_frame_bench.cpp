// What one idle pass costs the graphics layer: three measurement displays
// (grid, 984 columns drawn one segment each as the bar styles do, a
// 984-point curve), a 1000 x 200 waterfall picture updated and stretched,
// and the present onto the display view; and the skin pictures' decode
// and resize. Runs on the machine's OpenGL (Mesa llvmpipe without a GPU).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/virtual_display.h"
#include "platform/gfx/device.h"
#include "platform/gfx/line.h"
#include "platform/gfx/view.h"
#include "platform/image/decoders.h"
#include "platform/image/resize.h"

namespace {

using platform::gfx::Argb;
using platform::gfx::Vec2;

// The state every benchmark reuses: the shown view, the device drawing into it, one 1000 x 200
// waterfall texture and its 200000-pixel source buffer.
struct Scene {
  std::unique_ptr<platform::gfx::View> view;
  std::unique_ptr<platform::gfx::Device> device;
  std::unique_ptr<platform::gfx::Texture> waterfall;
  std::vector<Argb> waterPixels = std::vector<Argb>(1000 * 200);
};

// Made on first use, freed before the application object goes.
std::unique_ptr<Scene> theScene;

// Builds the scene only on the first call. The view is shown and events are processed before the
// device is created. A device failure prints the error and exits with code 1. Later calls return
// the same scene.
Scene& TheScene() {
  if (theScene) return *theScene;
  theScene = [] {
    auto owned = std::make_unique<Scene>();
    Scene& s = *owned;
    s.view = std::make_unique<platform::gfx::View>();
    s.view->resize(1024, 768);
    s.view->show();
    QApplication::processEvents();
    std::string error;
    s.device = platform::gfx::Device::Create(s.view.get(), 1024, 768, error);
    if (!s.device) {
      std::fprintf(stderr, "no device: %s\n", error.c_str());
      std::exit(1);
    }
    s.device->SetLinearFiltering(true);
    s.waterfall = s.device->Textures().Blank(1000, 200);
    return owned;
  }();
  return *theScene;
}

// One display from top to top + 220 and from x 20 to 1004. It draws 11 grid lines each way at
// width 0.3, then 984 bars, each its own two-point Draw, then a 984-point curve at width 3. frame
// shifts the sine and cosine phases, so the geometry changes from frame to frame.
void DrawDisplay(platform::gfx::Line& line, int top, int frame) {
  const float left = 20, right = 1004, bottom = static_cast<float>(top + 220);
  line.SetAntialias(true);
  line.SetWidth(0.3f);
  for (int i = 0; i <= 10; ++i) {
    // Tenths of the span: i = 5 gives x = 20 + 984·5/10 = 512 and y = top + 110.
    const float x = left + (right - left) * i / 10, y = top + (bottom - top) * i / 10.0f;
    const Vec2 vertical[] = {{x, static_cast<float>(top)}, {x, bottom}};
    const Vec2 horizontal[] = {{left, y}, {right, y}};
    line.Draw(vertical, 2, 0x7F808080u);
    line.Draw(horizontal, 2, 0x7F808080u);
  }
  line.SetWidth(1.0f);
  for (int c = 0; c < 984; ++c) {
    // Bar heights stay between 20 and 180.
    const float level = 100 + 80 * std::sin((c + frame) * 0.05f);
    const Vec2 bar[] = {{left + c, bottom}, {left + c, bottom - level}};
    line.Draw(bar, 2, 0xFFFFFF00u);
  }
  // Static: it is allocated on the first call and reused by every later one.
  static std::vector<Vec2> curve(984);
  for (int c = 0; c < 984; ++c) curve[c] = {left + c, bottom - 100 - 60 * std::cos((c + frame) * 0.03f)};
  line.SetWidth(3.0f);
  line.Draw(curve.data(), 984, 0xFF00FFFFu);
}

void BM_FrameOfThreeDisplaysAndWaterfall(benchmark::State& state) {
  Scene& scene = TheScene();
  platform::gfx::Line line(*scene.device);
  int frame = 0;
  for (auto _ : state) {
    scene.device->BeginScene();
    scene.device->Clear(0xFF000000u);
    // The displays start at tops 10, 260 and 510, all with the same frame value.
    for (int d = 0; d < 3; ++d) DrawDisplay(line, 10 + 250 * d, frame);
    for (size_t i = 0; i < scene.waterPixels.size(); ++i)
      scene.waterPixels[i] = 0xFF000000u | static_cast<Argb>((i + frame) * 2654435761u >> 8);
    scene.waterfall->Upload(scene.waterPixels.data(), 1000);
    scene.device->StretchTexture(*scene.waterfall, 20, 530, 1004, 750);
    scene.device->EndScene();
    scene.device->Present();
    scene.device->Finish();
    QApplication::processEvents();  // the view shows the frame
    ++frame;
  }
  // One item per iteration, so the report also gives frames per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameOfThreeDisplaysAndWaterfall)->Unit(benchmark::kMillisecond);

// The parts of a frame on their own: the three displays' lines, and the
// clear, present and showing on the view.
void BM_ThreeDisplaysLinesOnly(benchmark::State& state) {
  Scene& scene = TheScene();
  platform::gfx::Line line(*scene.device);
  int frame = 0;
  for (auto _ : state) {
    // The lines only, with no BeginScene, Clear or Present; frame advances per display, so the
    // three use different phases.
    for (int d = 0; d < 3; ++d) DrawDisplay(line, 10 + 250 * d, frame++);
    scene.device->Finish();
  }
}
BENCHMARK(BM_ThreeDisplaysLinesOnly)->Unit(benchmark::kMillisecond);

// The fixed cost of a frame with nothing drawn, for comparison with the full frame.
void BM_ClearAndPresentOnly(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    scene.device->BeginScene();
    scene.device->Clear(0xFF000000u);
    scene.device->EndScene();
    scene.device->Present();
    scene.device->Finish();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ClearAndPresentOnly)->Unit(benchmark::kMillisecond);

// An 800 x 600 RGB888 pattern whose x and y wrap every 256 pixels, saved as JPEG at quality 90
// into memory and copied into Bytes. It is built once, outside the timed loop.
platform::image::Bytes SkinJpeg() {
  QImage picture(800, 600, QImage::Format_RGB888);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPG", 90);
  const QByteArray bytes = buffer.data();
  return platform::image::Bytes(bytes.begin(), bytes.end());
}

void BM_SkinJpegDecodeAndResize(benchmark::State& state) {
  const platform::image::Bytes file = SkinJpeg();
  // The target for a 140 x 40 three-byte picture: 16800 bytes, with rows 420 bytes apart.
  std::vector<uint8_t> button(140 * 40 * 3);
  for (auto _ : state) {
    std::string error;
    auto raster = platform::image::DecodeJpeg(file, error);
    // A decode failure ends this case with the error reported instead of a time.
    if (!raster) {
      state.SkipWithError(error.c_str());
      break;
    }
    const platform::image::PixelView view{raster->pixels.data(), raster->width, raster->height, raster->Stride(), 3};
    platform::image::ResizePixels(view, 3, 1, button.data(), 140, 40, 140 * 3,
                                  platform::image::ResizeFilter::HighQuality);
    benchmark::DoNotOptimize(button.data());
  }
}
BENCHMARK(BM_SkinJpegDecodeAndResize)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!benchsupport::EnsureDisplay(argc, argv)) return 1;
  // An argc of 1 hands Qt only the program name, so the benchmark flags stay in argc and argv for
  // benchmark::Initialize.
  int applicationArgc = 1;
  QApplication application(applicationArgc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  theScene.reset();
  return 0;
}
