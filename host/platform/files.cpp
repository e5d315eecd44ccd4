#include "host/files.h"

#include <dlfcn.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/error.h"
#include "host/text.h"
#include "platform/native_files.h"

namespace fs = std::filesystem;

std::string PastaDoHost() { return host::hostFolder() / ""; }

std::string PastaAcima(std::string_view folder) { return (fs::path(folder) / "..").lexically_normal() / ""; }

std::string ExtractFileName(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\:");
  return std::string(separator == path.npos ? path : path.substr(separator + 1));
}

std::string ChangeFileExt(std::string_view path, std::string_view extension) {
  const std::size_t last = path.find_last_of("./\\:");
  if (last != path.npos && path[last] == '.') path = path.substr(0, last);
  return std::string(path).append(extension);
}

bool FileExists(std::string_view path) {
  std::error_code unreadable;
  return fs::is_regular_file(host::nativeFile(path), unreadable);
}

namespace {

bool SameAddress(const sockaddr* a, const sockaddr* b) {
  if (a == nullptr || b == nullptr || a->sa_family != b->sa_family) return false;
  if (a->sa_family == AF_INET) {
    return reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr ==
           reinterpret_cast<const sockaddr_in*>(b)->sin_addr.s_addr;
  }
  if (a->sa_family == AF_INET6) {
    return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr,
                       &reinterpret_cast<const sockaddr_in6*>(b)->sin6_addr, sizeof(in6_addr)) == 0;
  }
  return false;
}

bool IsLoopback(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    return (ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr) >> 24) == 127;
  }
  return address->sa_family == AF_INET6 &&
         IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
}

}  // namespace

bool HostDestaMaquina(std::string_view host) {
  std::string name(host.substr(0, host.find('/')));
  if (name.starts_with('[') && name.ends_with(']')) name = name.substr(1, name.size() - 2);
  if (name.empty()) return false;

  addrinfo* found = nullptr;
  const addrinfo hints{.ai_family = AF_UNSPEC, .ai_socktype = SOCK_STREAM};
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) return false;
  ifaddrs* own = nullptr;
  if (getifaddrs(&own) != 0) own = nullptr;

  bool local = false;
  for (const addrinfo* address = found; address && !local; address = address->ai_next) {
    local = IsLoopback(address->ai_addr);
    for (const ifaddrs* interface = own; interface && !local; interface = interface->ifa_next) {
      local = SameAddress(address->ai_addr, interface->ifa_addr);
    }
  }
  if (own) freeifaddrs(own);
  freeaddrinfo(found);
  return local;
}

bool CopyFile(std::string_view source, std::string_view target) {
  const fs::path from = host::nativeFile(source);
  std::error_code error;
  return fs::equivalent(from, host::nativeFile(target), error) ||
         fs::copy_file(from, host::ownFile(target), fs::copy_options::overwrite_existing, error);
}

std::string RegReadString(std::string_view key, std::string_view name) {
  throw Exception(Format("cannot read %s of %s: this system has no registry", name, key));
}

TnArquivoPrivado::TnArquivoPrivado(std::string_view extension, std::string_view content)
    : path_((fs::temp_directory_path() / "dbmig-XXXXXX").concat(extension)) {
  const int file = mkstemps(path_.data(), static_cast<int>(extension.size()));
  if (file < 0) throw Exception(Format("cannot create %s: %s", path_, std::strerror(errno)));

  const bool whole = write(file, content.data(), content.size()) == std::ssize(content);
  if (close(file) != 0 || !whole) {
    unlink(path_.c_str());
    throw Exception("cannot write " + path_);
  }
}

TnArquivoPrivado::~TnArquivoPrivado() { unlink(path_.c_str()); }

TnBiblioteca::TnBiblioteca(std::string_view name)
    : name_(name), handle_(dlopen(host::ownFile(name).c_str(), RTLD_NOW | RTLD_LOCAL)) {}

TnBiblioteca::~TnBiblioteca() {
  if (handle_) dlclose(handle_);
}

void* TnBiblioteca::Address(const char* entryPoint) const { return handle_ ? dlsym(handle_, entryPoint) : nullptr; }

void* TnBiblioteca::RequiredAddress(const char* entryPoint) const {
  void* address = Address(entryPoint);
  if (!address) throw Exception(Format("%s has no entry point %s", name_, entryPoint));
  return address;
}
