/*
 * While capturing, stores each line with CRLF, then calls any handler.
 */
#include "host/progress_frame.h"

void TnFraProgresso::DoCaptureLine(std::string_view line, bool& stop) {
  if (!CapturaAtiva) return;
  SaidaCapturada.append(line).append("\r\n");
  if (OnLine) OnLine(line, stop);
}
