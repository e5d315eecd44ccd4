#pragma once

#include <functional>
#include <string>
#include <string_view>

/// Shows what an external tool writes while it runs. The host draws it, from `OnLine` and the indicators.
class TnFraProgresso {
 public:
  /// The running indicator.
  void SetEhCircular(bool on) { circular_ = on; }
  bool EhCircular() const { return circular_; }
  /// The partial indicator.
  void SetEhCircularParcial(bool on) { partial_ = on; }
  bool EhCircularParcial() const { return partial_; }

  /// The line handler for `CaptureExecute`. It passes over lines that come while `CapturaAtiva` is off.
  void DoCaptureLine(std::string_view line, bool& stop);

  std::string SaidaCapturada;
  bool CapturaAtiva = false;
  bool CapturaCircular = false;

  /// Told of every captured line; sets `stop` when the user gives up.
  std::function<void(std::string_view line, bool& stop)> OnLine;

 private:
  bool circular_ = false;
  bool partial_ = false;
};
