#include "runner/plugins.h"

#include <dlfcn.h>

#include <algorithm>

#include "business/dated_rows_pending.h"
#include "conversion/moments_moved.h"
#include "host/text.h"

namespace host {
namespace {

constexpr std::string_view prefix = "dbmig_";

template <typename Function>
Function* exported(void* library, const char* name, const std::filesystem::path& file) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) throw Exception(Format("%s does not export %s", file.string(), name));
  return reinterpret_cast<Function*>(symbol);
}

}  // namespace

Release parseRelease(std::string_view text) { return VerStrToLongWord(text, 3) << 8U; }

std::string releaseText(Release release) {
  return Format("%d.%d.%d", release >> 24U, release >> 16U & 0xFFU, release >> 8U & 0xFFU);
}

Plugin::Plugin(const std::filesystem::path& file)
    : release_(parseRelease(StringReplace(file.stem().string().substr(prefix.size()), "_", "."))) {
  // It stays loaded: an exception that it raised may outlive any owner.
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) throw Exception(dlerror());
  previous_ = exported<std::uint32_t()>(library, "Anterior", file)();
  converter_ = exported<void(TnDMConvBase&)>(library, "Converter", file);
  exported<void()>(library, "CorrigirRelatorio", file);
}

void Plugin::convert(TnDMConvBase& dm) const {
  try {
    converter_(dm);
  } catch (...) {
    datedRows::forgetPending();
    throw;
  }
  // What the release's steps leave to tell, each as its rows are once they have all run: a day that a step wrote into
  // a day of the application's that the customer made a moment took the time of day that the row held.
  datedRows::tellPending();
  momentsMoved::tellTheMomentsMoved();
}

std::vector<Plugin> loadPlugins(const std::filesystem::path& folder) {
  std::vector<Plugin> plugins;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::filesystem::path& file = entry.path();
    if (file.extension() == ".so" && file.filename().string().starts_with(prefix)) plugins.emplace_back(file);
  }
  std::ranges::sort(plugins, {}, &Plugin::previous);
  return plugins;
}

void checkChain(const std::vector<Plugin>& plugins) {
  for (std::size_t i = 1; i < plugins.size(); ++i) {
    if (plugins[i].previous() != plugins[i - 1].release()) {
      throw Exception(Format("the chain of plug-ins has a gap: after %s comes %s, which upgrades from %s",
                             releaseText(plugins[i - 1].release()), releaseText(plugins[i].release()),
                             releaseText(plugins[i].previous())));
    }
  }
}

}  // namespace host
