#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "business/published_files.h"

namespace tests {

/// Made-up published tables, which the host has for as long as this lives.
///
///     const PublishedTables tables({{TabelaPublicada::Treinamentos, "code\tdescription\n1006\tAndar de escada\n"}});
class PublishedTables {
 public:
  explicit PublishedTables(const std::map<TabelaPublicada, std::string>& contents) {
    std::filesystem::create_directories(folder_.path);
    for (const auto& [table, content] : contents) {
      std::ofstream(folder_.path / host::published::fileName(table)) << content;
    }
    host::published::load(folder_.path);
  }
  PublishedTables(const PublishedTables&) = delete;
  PublishedTables& operator=(const PublishedTables&) = delete;
  ~PublishedTables() { host::published::unload(); }

  const std::filesystem::path& folder() const { return folder_.path; }

 private:
  /// Goes also when the constructor raises.
  struct Folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("dbmig-tables-" + std::to_string(getpid()));
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } folder_;
};

}  // namespace tests
