#pragma once

// Files, their versions and libraries. The servers' tools and libraries are named here as on Windows ("gbak.exe",
// "fbclient.dll"), and every function that touches one finds this system's counterpart.

#include <string>
#include <string_view>

/// The folder of the running host program. Like `PastaAcima`, it ends in a separator.
std::string PastaDoHost();
std::string PastaAcima(std::string_view folder);

/// These two work on the text alone, and know the separators of every system: the path may be a server's.
std::string ExtractFileName(std::string_view path);
/// Replaces the last extension of the file's name, or appends one. `extension` brings its dot, or is empty.
std::string ChangeFileExt(std::string_view path, std::string_view extension);

bool FileExists(std::string_view path);
/// Whether `target` is now a copy of `source`.
bool CopyFile(std::string_view source, std::string_view target);

/// Whether a server's host, as a database's name gives it (a name or an address, "/" and a port after it or not),
/// is this machine: then the server's files are the ones this machine shows. False when the name does not resolve.
bool HostDestaMaquina(std::string_view host);

/// The version that a Firebird program or library carries, "3.0.11.33637"; empty when it has none or is missing.
std::string GetVersao(std::string_view path);
/// The same of a message file, whose version has two numbers.
std::string GetVersaoFirebirdmsg(std::string_view path);

/// Of the spares beside `path` (its name, a dot and anything), the one closest to `version`. Empty when none agrees
/// in the first two numbers, or none is closer than the file itself.
std::string PegarArqVerAproximada(std::string_view version, std::string_view path);
/// Puts `found` at `path` and keeps what was there as a spare. Does nothing when `found` is empty, and never touches
/// a file of the system's own installation.
void RenomearArqVerAproximada(std::string_view path, std::string_view found);

/// A text of the local machine's registry. Raises when it cannot be read, as always on a system without one.
std::string RegReadString(std::string_view key, std::string_view name);

/// A temporary file that only the current user can read, deleted with this object.
class TnArquivoPrivado {
 public:
  TnArquivoPrivado(std::string_view extension, std::string_view content);
  TnArquivoPrivado(const TnArquivoPrivado&) = delete;
  TnArquivoPrivado& operator=(const TnArquivoPrivado&) = delete;
  ~TnArquivoPrivado();

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

/// A library from the system's search path, loaded for as long as this object lives.
class TnBiblioteca {
 public:
  explicit TnBiblioteca(std::string_view name);
  TnBiblioteca(const TnBiblioteca&) = delete;
  TnBiblioteca& operator=(const TnBiblioteca&) = delete;
  ~TnBiblioteca();

  /// Null when the entry point is absent, or the library is.
  template <typename Function>
  Function* Find(const char* entryPoint) const {
    return reinterpret_cast<Function*>(Address(entryPoint));
  }

  /// Raises in place of answering null.
  template <typename Function>
  Function& Require(const char* entryPoint) const {
    return *reinterpret_cast<Function*>(RequiredAddress(entryPoint));
  }

 private:
  void* Address(const char* entryPoint) const;
  void* RequiredAddress(const char* entryPoint) const;

  std::string name_;
  void* handle_;
};
