#include "host/error.h"

#include <exception>
#include <string>

void ExecutarEDepois(const std::function<void()>& trabalho, const std::function<void()>& depois) {
  try {
    trabalho();
  } catch (...) {
    const std::exception_ptr falha = std::current_exception();
    try {
      depois();
    } catch (const std::exception& limpeza) {
      try {
        std::rethrow_exception(falha);
      } catch (const std::exception& primeira) {
        std::throw_with_nested(Exception(std::string(primeira.what()) + "\r\n" + limpeza.what()));
      } catch (...) {
        // Not a text that another could be added to: it goes on alone.
      }
    } catch (...) {
      // Neither is this one.
    }
    std::rethrow_exception(falha);
  }
  depois();
}
