/*
 * Puts a tax group and its taxes into the customer's database beside what is already there. The
 * currency is looked up by name in MOEDA, and a separate check asks the same question without
 * choosing, so that a release can stop early. `GrupoDeImpostos` holds a copy of IMPOSTO and
 * decides each tax against it: a code that the group has leads to silence or a notice, any other
 * to an insert. The copy is not refreshed after an insert.
 */
#include "frame/impostos.h"

#include <algorithm>

#include "host/named_rows.h"
#include "host/notices.h"

// With the default `tolerados`, a group whose key exists keeps the customer's description, and a
// rerun passes over it.
void InserirGrupoImposto(TnDMConvBase& dm, std::string_view grupo, std::string_view descricao,
                         ErrosTolerados tolerados) {
  dm.ExecutarSQL(MontarInsert("IMPOSTOGRUPO", "CODIGOGRUPOIMPOSTO, DESCRGRUPOIMPOSTO", {grupo, descricao}), tolerados);
}

namespace {

std::string SemMoedaReal(std::string_view grupo) {
  return Format(
      "A tabela MOEDA não tem a moeda REAL, de que precisam os impostos do grupo %s na tabela IMPOSTO. Cadastre-a e "
      "execute a atualização novamente.",
      grupo);
}

}  // namespace

// The first list of names that finds a row decides, and the second is then not asked. The rows
// come in order of code, so the last one read is the greatest: with 1 and 7 named REAL and 9 named
// BRL, the result is 7, the notice names 1 and 7, and 9 is never seen.
std::int64_t PegarCodigoMoedaReal(std::string_view grupo) {
  // Names are compared in ASCII upper case, which every server folds alike.
  for (const char* nomes : {"'REAL'", "'REAIS', 'REAL BRASILEIRO', 'R$', 'BRL'"}) {
    const TnClientDataSet moedas = ExecutarSQL(Format(
        "SELECT CODIGOMOEDA, NOMEMOEDA FROM MOEDA WHERE trim(upper(NOMEMOEDA)) in (%s) ORDER BY CODIGOMOEDA", nomes));
    if (moedas.IsEmpty()) continue;
    std::int64_t codigo = 0;
    std::vector<std::string> encontradas;
    for (const Registro& moeda : moedas) {
      codigo = moeda["CODIGOMOEDA"].AsInteger();
      encontradas.push_back(Format("%d (%s)", codigo, Trim(moeda["NOMEMOEDA"].AsString())));
    }
    if (encontradas.size() > 1) {
      Avisar(
          Format("MOEDA: as moedas %s têm o nome do real; os impostos que a atualização inclui no grupo %s da "
                 "tabela IMPOSTO levam a moeda %d.",
                 Join(encontradas, ", "), grupo, codigo));
    }
    return codigo;
  }
  // The taxes could take a currency that is not the real: the user is told which.
  const TnClientDataSet zero = ExecutarSQL("SELECT NOMEMOEDA FROM MOEDA WHERE CODIGOMOEDA = 0");
  if (!zero.IsEmpty()) {
    Avisar(
        Format("MOEDA: não há moeda com o nome REAL, REAIS, REAL BRASILEIRO, R$ ou BRL; os impostos que a "
               "atualização inclui no grupo %s da tabela IMPOSTO levam a moeda 0 (%s). Confira se é o real.",
               grupo, Trim(zero.First()["NOMEMOEDA"].AsString())));
    return 0;
  }
  throw Exception(SemMoedaReal(grupo));
}

void RecusarFaltaDeMoedaReal(std::string_view grupo) {
  // One query covers both lists of names and the code 0 of `PegarCodigoMoedaReal`. A name added to
  // only one of the two functions would make this check and the later choice disagree.
  if (!ExecutarSQL("SELECT CODIGOMOEDA FROM MOEDA WHERE CODIGOMOEDA = 0 OR trim(upper(NOMEMOEDA)) in ('REAL', "
                   "'REAIS', 'REAL BRASILEIRO', 'R$', 'BRL')")
           .IsEmpty())
    return;
  throw Exception(SemMoedaReal(grupo));
}

GrupoDeImpostos::GrupoDeImpostos(TnDMConvBase& dm, std::string_view grupo)
    : dm_(dm),
      grupo_(grupo),
      existentes_(
          ExecutarSQL("select CODIGOIMPOSTO, VARIACAOIMPOSTO, CODIGOGRUPOIMPOSTO, DESCRIMPOSTO, PERIODOAPURACAO, "
                      "CODIGOMOEDA, DESCRPROTOCOLO, DEDUCAOCARNE, TIPOVENCIMENTO, TIPODIAS, VENCIMENTOEMQUOTAS, "
                      "PERIODOAPURACAODCTF, VCTOSABDOMFER from IMPOSTO "
                      "order by CODIGOIMPOSTO, VARIACAOIMPOSTO, CODIGOGRUPOIMPOSTO")) {
  // `FindKey` searches by this index: with the code alone it gives the code's variations in every
  // group, with code and variation the single row.
  existentes_.SetIndexFieldNames("CODIGOIMPOSTO;VARIACAOIMPOSTO");
}

void GrupoDeImpostos::InserirImposto(int codigo, std::string_view descricao, std::optional<std::int64_t> moeda) const {
  const auto doGrupo = [&](const Registro& imposto) { return imposto["CODIGOGRUPOIMPOSTO"].AsString() == grupo_; };
  const auto noGrupo = existentes_.FindKey({codigo});
  // The code alone is not enough, since the rows found may belong to other groups. Those do not
  // stop the insert; they only take up variations.
  if (std::ranges::any_of(noGrupo, doGrupo)) {
    // One under the release's text that holds all that the release writes is taken for the application's (it is the
    // same), and so is one that a run of the release cut off before noted that it inserted, whatever was changed in it
    // since. One under its text with other values is the customer's, on a rerun too: the release's text is the
    // application's, which a customer's tax may bear. Any other is the customer's, and stands in for the
    // application's.
    const bool rerun = !PrimeiraExecucaoDaVersao();
    const auto dumaExecucaoInterrompida = [&](const Registro& imposto) {
      return rerun &&
             LinhaIncluidaPelaVersao("IMPOSTO", Format("%d, %d", codigo, imposto["VARIACAOIMPOSTO"].AsInteger()));
    };
    // Compares with the values that the insert at the end of this method writes, so a change there
    // must be made here too. The null test keeps a tax without a currency from passing for one of
    // currency 0.
    const auto comoOdaAtualizacao = [&](const Registro& imposto) {
      const auto valor = [&](const char* campo) { return Trim(imposto[campo].AsString()); };
      return valor("PERIODOAPURACAO") == "5" && valor("DEDUCAOCARNE") == "0" && valor("TIPOVENCIMENTO") == "2" &&
             valor("TIPODIAS") == "1" && valor("VENCIMENTOEMQUOTAS") == "0" && valor("PERIODOAPURACAODCTF") == "5" &&
             valor("VCTOSABDOMFER") == "2" &&
             (moeda ? !imposto["CODIGOMOEDA"].IsNull() && imposto["CODIGOMOEDA"].AsInteger() == *moeda
                    : valor("DESCRPROTOCOLO") == "0");
    };
    std::vector<std::string> doCliente;
    bool daAplicacao = false;
    for (const Registro& imposto : noGrupo) {
      if (!doGrupo(imposto)) continue;
      const std::string texto = Trim(imposto["DESCRIMPOSTO"].AsString());
      // At most one row is taken for the application's. With two equal rows in the group, the
      // first in order of variation is taken and the second is listed as the customer's.
      if (!daAplicacao && texto == Trim(std::string(descricao)) &&
          (comoOdaAtualizacao(imposto) || dumaExecucaoInterrompida(imposto))) {
        daAplicacao = true;
        continue;
      }
      doCliente.push_back(Format("variação %d, \"%s\"", imposto["VARIACAOIMPOSTO"].AsInteger(), Cortado(texto)));
    }
    // Only the release's own tax is there, so there is nothing to tell and nothing to insert.
    if (doCliente.empty()) return;
    if (daAplicacao) {
      Avisar(
          Format("IMPOSTO: o grupo %s tem o imposto %d da atualização (\"%s\") e, sob o mesmo código, o do cliente "
                 "(%s). Confira se são o mesmo imposto; se não forem, dê outro código ao do cliente.",
                 grupo_, codigo, Cortado(std::string(descricao)), Join(doCliente, "; ")));
    } else {
      Avisar(
          Format("IMPOSTO: o grupo %s já tem o imposto %d do cliente (%s), que fica no lugar do imposto %d da "
                 "atualização (\"%s\"), que não foi incluído. Confira se são o mesmo imposto; se não forem, dê outro "
                 "código ao do cliente e cadastre o da atualização.",
                 grupo_, codigo, Join(doCliente, "; "), codigo, Cortado(std::string(descricao))));
    }
    return;
  }

  // The search covers all groups, because code and variation are looked up without the group.
  // Where other groups hold variations 0 and 1 of a code, the new tax gets 2; where no group has
  // the code, 0.
  int variacao = 0;
  while (!existentes_.FindKey({codigo, variacao}).empty()) ++variacao;

  // The column named here and the value chosen below depend on the same test of `moeda` and must
  // stay in the same position of their lists.
  const std::string campos = Format(
      "CODIGOIMPOSTO, VARIACAOIMPOSTO, PERIODOAPURACAO, CODIGOGRUPOIMPOSTO, DESCRIMPOSTO, %s, DEDUCAOCARNE, "
      "TIPOVENCIMENTO, TIPODIAS, VENCIMENTOEMQUOTAS, PERIODOAPURACAODCTF, VCTOSABDOMFER",
      moeda ? "CODIGOMOEDA" : "DESCRPROTOCOLO");
  const Variant moedaOuProtocolo = moeda ? Variant(*moeda) : Variant("0");
  // The note's key has to be written exactly as `dumaExecucaoInterrompida` asks for it, code,
  // comma, blank and variation, or a rerun would take a changed row for the customer's.
  AnotarLinhaIncluida("IMPOSTO", Format("%d, %d", codigo, variacao));
  dm_.ExecutarSQL(
      MontarInsert("IMPOSTO", campos, {codigo, variacao, 5, grupo_, descricao, moedaOuProtocolo, "0", 2, 1, "0", 5, 2}),
      {neKeyViolation, neForeignKey});
}
