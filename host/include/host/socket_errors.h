#pragma once

#include "host/conversion.h"

/// Writes the host's catalogue of socket errors into `DAVOERROSOQUETE`, in a transaction of its own.
class TnDavoErroSoqueteConversao {
 public:
  explicit TnDavoErroSoqueteConversao(TnDMConvBase& dm) : dm_(dm) {}

  /// Adds the errors that the table lacks.
  void ExecutarConversao() { Write(/*refresh=*/false); }
  /// The same, and gives those that it has the catalogue's texts. Rows of other codes stay.
  void ExecutarConversaoUpdate() { Write(/*refresh=*/true); }

 private:
  void Write(bool refresh);

  TnDMConvBase& dm_;
};
