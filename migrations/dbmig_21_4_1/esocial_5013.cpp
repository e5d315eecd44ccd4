// The S-5013 return is now broken down by establishment and workplace. Each stored return gets one such group, number
// 1, and all its details move under that.

#include <optional>
#include <string>

#include "host/named_rows.h"
#include "host/notices.h"
#include "passos.h"

namespace {

// The first list identifies a return, the second one group within it. They are used as text for
// both sides of the foreign keys, so the order of the columns matters as much as their names.
constexpr std::string_view chaveDoRetorno = "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO";
constexpr std::string_view chaveDaLotacao = "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQESTABLOT";

// A row takes one of two shapes: with pai empty the detail hangs directly from the group,
// otherwise it hangs from another detail, which in turn hangs from the group.
struct Detalhe {
  std::string_view tabela;
  /// The foreign key that it had, where that was not called "FK" + table.
  std::string_view chaveAntiga;
  /// For a detail of a detail: the parent, and the column that holds the parent's SEQEVENTO.
  std::string_view pai;
  // Read only when pai is filled; the two go together.
  std::string_view seqDoPai;
};

// Children may stand before their parents, as ESOCIALRET5013DPSPERANTE does. That works because
// each kind of key is dropped or created for the whole list before the next kind is touched.
constexpr Detalhe detalhes[]{
    {"ESOCIALRET5013DPSPERANTE", "", "ESOCIALRET5013INFODPSPERANTE", "SEQINFODPSPERANTE"},
    {"ESOCIALRET5013INFODPSPERANTE", "FKINFODPSPERANTRETORNO5013"},
    {"ESOCIALRET5013DPSPERAPUR", "FKDPSPERAPURRETORNO5013"},
    {"ESOCIALRET5013BASEPERANTE", "FKBASEPERANTEINFOBPERANTE", "ESOCIALRET5013INFBPERANTE", "SEQINFBPERANTE"},
    {"ESOCIALRET5013INFBPERANTE", "FKINFBPERANTERETORNO5013"},
    {"ESOCIALRET5013BASEPERAPUR", "FKBASEPERAPURRETORNO5013"},
};

// Gives the columns that tie a detail to its parent. For ESOCIALRET5013INFBPERANTE these are the
// four of the group; for ESOCIALRET5013BASEPERANTE, SEQINFBPERANTE follows as a fifth. Both the
// primary and the foreign keys are built from this, which keeps them in step.
std::string CamposDoPai(const Detalhe& detalhe) {
  return detalhe.pai.empty() ? std::string(chaveDaLotacao) : Format("%s, %s", chaveDaLotacao, detalhe.seqDoPai);
}

}  // namespace

// Looks for registration numbers that would not fit the group's NRINSC, before
// PreencherEstabLotacao copies them there. It changes nothing: it either returns or throws with
// the list of returns to correct.
void RecusarInscricoesLongas5013(TnDMConvBase& dm) {
  if (!dm.TabelaCampoExiste("ESOCIALEVENTORETORNO5013", "NRINSC")) return;
  // The group keeps the width that it was made with; until it is made it takes the application's.
  int largura = 15;
  std::string aindaSemGrupo;
  if (dm.TabelaCampoExiste("ESOCIALRET5013IDEESTABLOT")) {
    const std::optional<TipoCampo> tipo = dm.TipoDoCampo("ESOCIALRET5013IDEESTABLOT", "NRINSC");
    // Without a known width there is nothing to compare with, so the check is skipped.
    if (!tipo || tipo->size <= 0) return;
    largura = tipo->size;
    // Returns that have a group already are left out, by the same condition that
    // PreencherEstabLotacao uses to skip them: their number will not be copied again.
    aindaSemGrupo =
        " AND NOT EXISTS (SELECT 1 FROM ESOCIALRET5013IDEESTABLOT LOT WHERE LOT.CODIGOEMPRESA = RET.CODIGOEMPRESA "
        "AND LOT.CODIGOESOCIALTRANSACAO = RET.CODIGOESOCIALTRANSACAO AND LOT.EVENTO = RET.EVENTO)";
  }
  // Trailing blanks do not count towards the length. With a width of 15, a number of 14 digits
  // passes, while the same number punctuated to 18 characters is listed. A null number has no
  // length, fails the comparison and is not listed.
  const Nomeados longos = NomearLinhas(
      Format("SELECT CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, NRINSC FROM ESOCIALEVENTORETORNO5013 RET "
             "WHERE CHAR_LENGTH(TRIM(TRAILING FROM NRINSC)) > %d%s "
             "ORDER BY CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
             largura, aindaSemGrupo));
  if (longos.Vazio()) return;
  throw Exception(
      Format("ESOCIALEVENTORETORNO5013: o número de inscrição (NRINSC) de cada retorno do S-5013 passa ao seu "
             "estabelecimento/lotação (ESOCIALRET5013IDEESTABLOT.NRINSC), que tem %d caracteres, e o de %d "
             "retorno(s) é mais longo (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, NRINSC): %s. Informe o número "
             "de inscrição desses retornos sem pontuação, ou corrija-o, e converta novamente.",
             largura, longos.Quantidade(), longos.Texto()));
}

void CriarTabelaEstabLotacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando a Tabela ESOCIALRET5013IDEESTABLOT...");
  CriarTabela(dm, "ESOCIALRET5013IDEESTABLOT", chaveDaLotacao,
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
                  {"EVENTO", Varchar(30), NotNull},
                  {"SEQESTABLOT", Integer, NotNull},
                  {"TPINSC", Smallint},
                  {"NRINSC", Varchar(15)},
                  {"CODLOTACAO", Varchar(30)},
              });
}

// Gives a return its group 1, with the registration taken from the return itself and '0' as
// workplace. Returns that already have any group are skipped, so a repeated run adds no second
// one.
void PreencherEstabLotacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo Registros na Tabela ESOCIALRET5013IDEESTABLOT...");
  ExecutarEmTransacao(dm,
                      "INSERT INTO ESOCIALRET5013IDEESTABLOT "
                      "(CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQESTABLOT, TPINSC, NRINSC, CODLOTACAO) "
                      "SELECT CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, 1, TPINSC, NRINSC, '0' "
                      "FROM ESOCIALEVENTORETORNO5013 RET WHERE NOT EXISTS "
                      "(SELECT 1 FROM ESOCIALRET5013IDEESTABLOT LOT WHERE LOT.CODIGOEMPRESA = RET.CODIGOEMPRESA "
                      "AND LOT.CODIGOESOCIALTRANSACAO = RET.CODIGOESOCIALTRANSACAO AND LOT.EVENTO = RET.EVENTO)",
                      {neKeyViolation});
}

void CriarCamposSeqEstabLotacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  for (const Detalhe& detalhe : detalhes) {
    dm.IncProgresso(Format("Criando Campo SEQESTABLOT da Tabela %s...", detalhe.tabela));
    // The 1 must match the SEQESTABLOT that PreencherEstabLotacao inserts, or the details would
    // point to a group that does not exist. The column is mandatory because it becomes part of the
    // primary key.
    dm.CriarCampo(detalhe.tabela, "SEQESTABLOT", Integer,
                  {.position = 3,
                   .notNull = true,
                   .fill = Format("update %s set SEQESTABLOT = 1 where SEQESTABLOT is null", detalhe.tabela)});
  }
}

// Tries the old name, where there is one, and also "FK" + table, the name that
// CriarChavesEstrangeiras5013 gives. A database where the new keys were already made is thus
// covered too.
void RemoverChavesEstrangeiras5013(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  for (const Detalhe& detalhe : detalhes) {
    dm.IncProgresso(Format("Removendo FK da Tabela %s...", detalhe.tabela));
    if (!detalhe.chaveAntiga.empty()) dm.DeletarCONSTRAINTS(detalhe.tabela, detalhe.chaveAntiga);
    dm.DeletarCONSTRAINTS(detalhe.tabela, Format("FK%s", detalhe.tabela));
  }
  dm.IncProgresso("Removendo FK da Tabela ESOCIALRET5013IDEESTABLOT...");
  // The group's own key to the return is dropped as well, since it is created again with the
  // others.
  dm.DeletarCONSTRAINTS("ESOCIALRET5013IDEESTABLOT", "FKESOCIALRET5013IDEESTABLOT");
}

void RemoverChavesPrimarias5013(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  for (const Detalhe& detalhe : detalhes) {
    dm.IncProgresso(Format("Removendo PK%0:s da Tabela %0:s...", detalhe.tabela));
    dm.DeletarPRIMARYKEY(detalhe.tabela);
  }
}

void CriarChavesPrimarias5013(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  for (const Detalhe& detalhe : detalhes) {
    dm.IncProgresso(Format("Criando PK%0:s da Tabela %0:s...", detalhe.tabela));
    // SEQEVENTO numbers the rows under one parent, so it closes the key. ESOCIALRET5013DPSPERAPUR
    // ends up with five columns, ESOCIALRET5013BASEPERANTE with six.
    dm.CriarPRIMARYKEY(detalhe.tabela, CamposDoPai(detalhe) + ", SEQEVENTO");
  }
}

// Needs the primary keys in place, because a foreign key must refer to a unique key. The cascades
// form a chain: deleting a return deletes its groups, and these take their details along, down to
// the second level.
void CriarChavesEstrangeiras5013(TnDMConvBase& dm) {
  const auto criar = [&](std::string_view tabela, std::string_view campos, std::string_view pai,
                         std::string_view chave) {
    dm.IncProgresso(Format("Criando FK%0:s da Tabela %0:s...", tabela));
    dm.CriarCONSTRAINTS(tabela, Format("FK%s", tabela), campos, pai, chave,
                        {.onDelete = Cascade, .onUpdate = Restrict});
  };

  dm.Reconectar(10, false);
  for (const Detalhe& detalhe : detalhes) {
    if (detalhe.pai.empty()) {
      criar(detalhe.tabela, chaveDaLotacao, "ESOCIALRET5013IDEESTABLOT", chaveDaLotacao);
    } else {
      // Columns pair up by position, not by name: the SEQINFBPERANTE of a
      // ESOCIALRET5013BASEPERANTE row, fifth in its list, meets the SEQEVENTO of its
      // ESOCIALRET5013INFBPERANTE parent, fifth in the other.
      criar(detalhe.tabela, CamposDoPai(detalhe), detalhe.pai, Format("%s, SEQEVENTO", chaveDaLotacao));
    }
  }
  criar("ESOCIALRET5013IDEESTABLOT", chaveDoRetorno, "ESOCIALEVENTORETORNO5013", chaveDoRetorno);
}

void CriarCampoApuracao5013(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo INDAPURACAO da Tabela ESOCIALEVENTORETORNO5013...");
  dm.CriarCampo("ESOCIALEVENTORETORNO5013", "INDAPURACAO", Smallint, {.position = 5});
}

void CriarCamposBaseApuracao5013(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo INDINCID da Tabela ESOCIALRET5013BASEPERAPUR...");
  dm.CriarCampo("ESOCIALRET5013BASEPERAPUR", "INDINCID", Smallint, {.position = 6});
  dm.IncProgresso("Criando Campo VRFGTS da Tabela ESOCIALRET5013BASEPERAPUR...");
  dm.CriarCampo("ESOCIALRET5013BASEPERAPUR", "VRFGTS", Numeric(14, 2), {.position = 7});
}

void CriarCamposBaseAnterior5013(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo INDINCIDE da Tabela ESOCIALRET5013BASEPERANTE...");
  // As in the 5003 tables, the trailing E marks the previous-period twin of a column in the
  // current-period table.
  dm.CriarCampo("ESOCIALRET5013BASEPERANTE", "INDINCIDE", Smallint, {.position = 6});
  dm.IncProgresso("Criando Campo VRFGTSE da Tabela ESOCIALRET5013BASEPERANTE...");
  dm.CriarCampo("ESOCIALRET5013BASEPERANTE", "VRFGTSE", Numeric(14, 2), {.position = 7});
}
