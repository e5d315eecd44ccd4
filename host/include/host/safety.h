#pragma once

// The code lists of occupational safety and health. Each is a published table, whose rows are its members, known by
// ordinal: `TnProcedimentosDiagnosticos{528}`. Without the table a list is empty.

#include <string>
#include <vector>

#include "host/code_lists.h"
#include "host/conversion.h"

enum class TnProcedimentosDiagnosticos {};
template <>
std::vector<TnMembro> TnEnumTipo<TnProcedimentosDiagnosticos>::Membros();
using TnProcedimentosDiagnosticosEnum = TnEnumTipo<TnProcedimentosDiagnosticos>;

enum class TnDoseUnidMedidaAgente {};
template <>
std::vector<TnMembro> TnEnumTipo<TnDoseUnidMedidaAgente>::Membros();
using TnDoseUnidMedidaAgenteEnum = TnEnumTipo<TnDoseUnidMedidaAgente>;

enum class TnTreinamento {};
template <>
std::vector<TnMembro> TnEnumTipo<TnTreinamento>::Membros();
using TnTreinamentoEnum = TnEnumTipo<TnTreinamento>;

/// The codes of risk factors are texts such as "01.01.001", so this list has them as its names.
struct TnFatorRiscoEnum {
  static std::vector<std::string> GetNames();
  /// The descriptions.
  static std::vector<std::string> GetValues();
};

/// The situations that cause an accident or an occupational disease.
enum class TnAgenteCausador {};
template <>
std::vector<TnMembro> TnEnumTipo<TnAgenteCausador>::Membros();

struct TnAgenteCausadorEnum : TnEnumTipo<TnAgenteCausador> {
  static std::string GetCodigoToSQL(int ordinal);
  static std::string GetDescricaoToSQL(int ordinal);
  /// The cases that the situation applies to, as a plain text; empty where the table names none.
  static std::string GetAplicacaoAgenteCausador(int ordinal);
};

enum class TEnumTipoConversao {
  SituacaoGeradoraDoenca = 0,  ///< Fills CATSITGERADORADOENCA, from the same table as `TnAgenteCausador`.
  NaturezaLesao = 1,           ///< Fills NATUREZALESAOSST.
};

class TnUtilConversaoSSTBase {
 public:
  TnUtilConversaoSSTBase(TEnumTipoConversao kind, TnDMConvBase& dm) : kind_(kind), dm_(dm) {}

  /// Adds the codes that the table lacks, all or none, in a transaction of its own.
  void ExecutarConversao();

 private:
  TEnumTipoConversao kind_;
  TnDMConvBase& dm_;
};
