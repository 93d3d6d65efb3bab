// Settings are never cached: every screen update reads its settings from the
// INI file, and every change rewrites it. These measure what that costs on a
// file of realistic size, and the band list's start-up sort.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "src/services/iniservice.h"
#include "src/services/settings_rangedefs.h"

namespace {

std::string ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvex-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern + "/";
}

// A file with every setting written once, as after a while of use.
void FillSettings(IniService& ini) {
  ini.StoreFormBounds({100, 100, 800, 600, false});
  ini.WriteGrid(0x808080, 127, 3);
  ini.SetDisplayTextColor(0xF0CAA6);
  ini.SetDisplayDims(true);
  ini.SetDisplayBgColor(0);
  for (int channel = 0; channel < 6; ++channel) {
    ini.SetTestDds(channel, 1.0e6f * static_cast<float>(channel));
    ini.SetTestDdsOn(channel, channel % 2 == 0);
  }
  for (int skin = 0; skin < 50; ++skin) ini.SetSkinTextColor(0x808080 + skin, skin);
  ini.SetLanguageNumber(1);
  ini.SetXo400Offset(12.5);
  ini.SetGsmLevels(70, 70, 70);
}

void BM_IniDisplaySettingsRead(benchmark::State& state) {
  const std::string folder = ScratchFolder();
  IniService ini(folder);
  FillSettings(ini);
  for (auto _ : state) {
    // What one screen's settings update asks for.
    benchmark::DoNotOptimize(ini.GetGridColor());
    benchmark::DoNotOptimize(ini.GetGridTransparence());
    benchmark::DoNotOptimize(ini.GetGridSize());
    benchmark::DoNotOptimize(ini.GetDisplayTextColor());
    benchmark::DoNotOptimize(ini.GetDisplayDims());
    benchmark::DoNotOptimize(ini.GetDisplayBgColor());
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_IniDisplaySettingsRead);

void BM_IniSettingWrite(benchmark::State& state) {
  const std::string folder = ScratchFolder();
  IniService ini(folder);
  FillSettings(ini);
  int color = 0;
  for (auto _ : state) ini.SetDisplayTextColor(++color);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_IniSettingWrite);

void BM_BandListBuildAndSort(benchmark::State& state) {
  for (auto _ : state) {
    RangeDefList list;
    list.CreateDefaultList();
    list.SortList();
    benchmark::DoNotOptimize(list.GetItem(0));
  }
}
BENCHMARK(BM_BandListBuildAndSort);

}  // namespace

BENCHMARK_MAIN();
