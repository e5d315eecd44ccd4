#include "runner/recovery.h"

#include <iostream>

#include "host/text.h"
#include "servers/firebird/recovery.h"

namespace host {

void mendWhatACrashLeft(TnSQLConnection& connection) {
  std::vector<std::string> mended;
  if (connection.TipoCon() == TTipoCon::Firebird) mended = firebird::mendCrashLeftovers(connection);
  if (!mended.empty()) std::cout << "Mended what an interrupted upgrade left: " << Join(mended, "; ") << ".\n";
}

}  // namespace host
