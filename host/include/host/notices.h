#pragma once

// What a release must tell the user beyond its progress: a row of the customer's that it kept where it would have
// written its own, rows that it dropped by design, a list that it left empty. The host shows each notice when it is
// given and repeats them all when the run ends, so that none is lost among the progress messages.

#include <string_view>

/// Gives the user a notice about the customer's rows. Name the table and the key or the count.
void Avisar(std::string_view texto);
