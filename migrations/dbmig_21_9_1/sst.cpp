#include <algorithm>
#include <map>
#include <set>

#include "host/carried_values.h"
#include "host/code_texts.h"
#include "host/named_rows.h"
#include "host/notices.h"
#include "host/safety.h"
#include "passos.h"

namespace {

constexpr TDate inicioSituacoes = 2021y / 1 / 1;
constexpr int tamanhoDescricao = 200;
constexpr int tamanhoAplicacao = 1000;

void DefinirTabelaSituacoes(TnDMConvBase& dm) {
  CriarTabela(dm, "CATSITGERADORA", "CODIGOSITUACAO",
              {
                  {"CODIGOSITUACAO", Integer, NotNull},
                  {"DESCRICAO", Varchar(tamanhoDescricao), NotNull},
                  {"APLICACAO", Varchar(tamanhoAplicacao)},
                  {"DATAINICIAL", Date, NotNull},
                  {"DATAFINAL", Date},
              });
}

/// The situations of an old table that the list lacks and `campo` of a report names (without a list, all), and what
/// their carry meets.
struct SituacoesALevar {
  bool temInicio = false;
  bool temFim = false;
  std::vector<std::int64_t> codigos;
  std::vector<std::string> cortadas;
  std::vector<std::string> longas;
  std::vector<std::string> encerradasAntes;
  /// Those whose start or end the customer gave a time of day, which the new table's dates do not hold.
  std::vector<std::string> comHora;
  /// Those whose start or end the customer made a text not written as a day that the new table's dates take alike.
  std::vector<std::string> foraDeDia;
};

SituacoesALevar LerSituacoesALevar(TnDMConvBase& dm, std::string_view tabela, std::string_view campo) {
  SituacoesALevar levar;
  if (!dm.TabelaCampoExiste(tabela)) return levar;
  const std::vector<int> lista = TnAgenteCausadorEnum::GetValues();
  const std::set<std::int64_t> naLista(lista.begin(), lista.end());
  levar.temInicio = dm.TabelaCampoExiste(tabela, "DATAINICIAL");
  levar.temFim = dm.TabelaCampoExiste(tabela, "DATAFINAL");
  std::string consulta = Format("select CODIGOSITUACAO, DESCRICAO, %s as INICIO, %s as FIM from %s",
                                levar.temInicio ? "DATAINICIAL" : "null", levar.temFim ? "DATAFINAL" : "null", tabela);
  if (!lista.empty()) consulta += Format(" where CODIGOSITUACAO in (select %s from FUNCCATSST)", campo);
  consulta += " order by CODIGOSITUACAO";

  // A run after one that failed finds some of them carried already.
  const bool criada = dm.TabelaCampoExiste("CATSITGERADORA");
  for (const Registro& situacao : ExecutarSQL(consulta)) {
    const auto codigo = situacao["CODIGOSITUACAO"].AsInteger();
    if (naLista.contains(codigo) || (criada && nDMSQLDataSet.PegarTemRegistro("CATSITGERADORA", "CODIGOSITUACAO",
                                                                              Format("CODIGOSITUACAO = %d", codigo))))
      continue;
    levar.codigos.push_back(codigo);
    const int tamanho = static_cast<int>(CharLength(situacao["DESCRICAO"].AsString()));
    if (tamanho > tamanhoDescricao) levar.cortadas.push_back(Format("%d", codigo));
    if (tamanho > tamanhoAplicacao) levar.longas.push_back(Format("%d", codigo));
    bool lidas = true;
    for (const char* data : {"INICIO", "FIM"}) {
      const auto naoGuarda = DiaQueADataNaoGuarda(situacao[data]);
      if (!naoGuarda) continue;
      lidas = false;
      const bool texto = naoGuarda->starts_with('\'');
      (texto ? levar.foraDeDia : levar.comHora)
          .push_back(Format("%d (%s %s)", codigo, std::string_view(data) == "INICIO" ? "início" : "fim", *naoGuarda));
    }
    if (lidas && situacao["INICIO"].IsNull() && !situacao["FIM"].IsNull() &&
        FimDoRegistro(situacao["FIM"]) < inicioSituacoes)
      levar.encerradasAntes.push_back(Format("%d (até %s)", codigo, DataEscrita(situacao["FIM"])));
  }
  return levar;
}

// The whole text is kept in APLICACAO, which a text that the customer widened may pass.
// A time of day would be lost in the new table's dates, which hold days, and a text not written as a day read as
// another day, or not at all.
void RecusarSituacoesLongas(std::string_view tabela, const SituacoesALevar& levar) {
  if (!levar.comHora.empty()) {
    throw Exception(
        Format("%s: a data inicial ou final destas situações geradoras tem uma hora, que DATAINICIAL e "
               "DATAFINAL de CATSITGERADORA, datas, não guardam: %s. Deixe-as à meia-noite, ou guarde a "
               "hora em outro lugar, e converta novamente.",
               tabela, Join(levar.comHora, ", ")));
  }
  if (!levar.foraDeDia.empty()) {
    throw Exception(
        Format("%s: a data inicial ou final destas situações geradoras é um texto que não está escrito como um dia "
               "(2020-04-03), e DATAINICIAL e DATAFINAL de CATSITGERADORA, datas, não o levariam como ele é: %s. "
               "Escreva-as assim e converta novamente.",
               tabela, Join(levar.foraDeDia, ", ")));
  }
  if (levar.longas.empty()) return;
  throw Exception(
      Format("A descrição destas situações geradoras de %s passa de %d caracteres, o que APLICACAO de "
             "CATSITGERADORA guarda: %s. Abrevie-as e converta novamente.",
             tabela, tamanhoAplicacao, Join(levar.longas, ", ")));
}

/// Copies the situations of an old table that the list lacks and `campo` of a report names; without a list, all.
void PreservarSituacoes(TnDMConvBase& dm, std::string_view tabela, std::string_view campo) {
  const SituacoesALevar levar = LerSituacoesALevar(dm, tabela, campo);
  const std::vector<std::int64_t>& codigos = levar.codigos;
  if (codigos.empty()) return;
  // Checked before anything is carried, so that a stop loses nothing.
  RecusarSituacoesLongas(tabela, levar);
  // The situation keeps its own period; one without a start takes that of the new table, or its own last day where it
  // ended before: a situation never ends before it starts.
  std::string inicio = ValorParaSQL(inicioSituacoes);
  // Read as days: a column that the customer made a moment holds none but midnights by now, one made a text none but
  // days written as such, which the cast reads on either server.
  if (levar.temFim)
    inicio = Format("case when cast(A.DATAFINAL as date) < %0:s then cast(A.DATAFINAL as date) else %0:s end", inicio);
  if (levar.temInicio) inicio = Format("coalesce(cast(A.DATAINICIAL as date), %s)", inicio);
  const std::string fim = levar.temFim ? "cast(A.DATAFINAL as date)" : "null";
  if (!levar.encerradasAntes.empty()) {
    Avisar(
        Format("CATSITGERADORA: a(s) situação(ões) geradora(s) %s de %s não tinha(m) data inicial e terminava(m) "
               "antes de %s, o início das demais; começa(m) no seu último dia.",
               Join(levar.encerradasAntes, ", "), tabela, DateToStr(inicioSituacoes)));
  }
  if (!levar.cortadas.empty()) {
    Avisar(
        Format("CATSITGERADORA: a descrição da(s) situação(ões) geradora(s) %s de %s tem mais de %d caracteres; "
               "DESCRICAO ficou com os primeiros %2:d e a descrição inteira foi guardada em APLICACAO.",
               Join(levar.cortadas, ", "), tabela, tamanhoDescricao));
  }

  DefinirTabelaSituacoes(dm);
  EmTransacao(dm, [&] {
    for (std::int64_t codigo : codigos) {
      // The new description is shorter. A text that it cannot hold stays whole as the application. One told as cut is
      // kept so whatever it holds past its first characters: Firebird compares texts as if padded with blanks, and
      // takes one that has only blanks there for its cut.
      const bool cortada = std::ranges::find(levar.cortadas, Format("%d", codigo)) != levar.cortadas.end();
      dm.ExecutarSQL(
          Format("insert into CATSITGERADORA (CODIGOSITUACAO, DESCRICAO, APLICACAO, DATAINICIAL, DATAFINAL) "
                 "select A.CODIGOSITUACAO, {LEFT(A.DESCRICAO, 200)}, %s, %s, %s "
                 "from %s A where A.CODIGOSITUACAO = %d "
                 "and not exists (select 1 from CATSITGERADORA N where N.CODIGOSITUACAO = A.CODIGOSITUACAO)",
                 cortada ? "A.DESCRICAO" : "case when A.DESCRICAO <> {LEFT(A.DESCRICAO, 200)} then A.DESCRICAO end",
                 inicio, fim, tabela, codigo));
    }
  });
}

void InserirSituacoesGeradoras(TnDMConvBase& dm) {
  const auto membros = static_cast<int>(TnAgenteCausadorEnum::GetValues().size());

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Incluindo Registros na tabela CATSITGERADORA...");
    for (int i = 0; i < membros; ++i) {
      dm.ExecutarSQL(MontarInsert("CATSITGERADORA", "CODIGOSITUACAO, DESCRICAO, APLICACAO, DATAINICIAL",
                                  {Expressao{TnAgenteCausadorEnum::GetCodigoToSQL(i)},
                                   Expressao{TnAgenteCausadorEnum::GetDescricaoToSQL(i)},
                                   TnAgenteCausadorEnum::GetAplicacaoAgenteCausador(i), inicioSituacoes}),
                     {neKeyViolation});
    }
  });
}

}  // namespace

namespace {

// A report whose pieces of equipment were not all effective alike keeps one flag for them all: each such report is
// named with its pieces' flags, which go with the column.
void AvisarEficaciasDiferentes(TnDMConvBase& dm) {
  if (!dm.TabelaCampoExiste("LAUDOMEDICOSSTEPI", "EPIEFICAZ")) return;
  constexpr std::string_view laudo = "CODIGOEMPRESA, DATALAUDO, CODIGOESTAB, CODIGOFATORRISCO, SEQ";
  Nomeados laudos;
  std::string atual;
  std::vector<std::string> equipamentos;
  const auto fechar = [&] {
    if (!atual.empty()) laudos.Incluir(Format("%s: %s", atual, Join(equipamentos, ", ")));
    equipamentos.clear();
  };
  for (const Registro& epi : ExecutarSQL(
           "select E.CODIGOEMPRESA, E.DATALAUDO, E.CODIGOESTAB, E.CODIGOFATORRISCO, E.SEQ, E.CODIGOEPI, E.EPIEFICAZ "
           "from LAUDOMEDICOSSTEPI E where exists (select 1 from LAUDOMEDICOSSTEPI O where O.CODIGOEMPRESA = "
           "E.CODIGOEMPRESA and O.DATALAUDO = E.DATALAUDO and O.CODIGOESTAB = E.CODIGOESTAB and O.CODIGOFATORRISCO = "
           "E.CODIGOFATORRISCO and O.SEQ = E.SEQ and coalesce(O.EPIEFICAZ, ' ') <> coalesce(E.EPIEFICAZ, ' ')) "
           "order by E.CODIGOEMPRESA, E.DATALAUDO, E.CODIGOESTAB, E.CODIGOFATORRISCO, E.SEQ, E.SEQEPI")) {
    std::vector<std::string> chave;
    for (const std::string& campo : Split(laudo, ',')) chave.push_back(epi[Trim(campo)].AsString());
    const std::string este = "(" + Join(chave, ", ") + ")";
    if (este != atual) {
      fechar();
      atual = este;
    }
    const Variant& eficaz = epi["EPIEFICAZ"];
    equipamentos.push_back(
        Format("EPI %s %s", epi["CODIGOEPI"], eficaz.IsNull() ? std::string("vazio") : eficaz.AsString()));
  }
  fechar();
  if (laudos.Vazio()) return;
  Avisar(
      Format("LAUDOMEDICOSSTEPI.EPIEFICAZ: a eficácia dos EPIs passa a ser uma só, do laudo, e %d laudo(s) tinham "
             "EPIs de eficácias diferentes, cujas marcas foram excluídas com o campo (%s: %s).",
             laudos.Quantidade(), laudo, laudos.Texto("; ")));
}

}  // namespace

namespace {

constexpr std::string_view equipamentos =
    "SELECT 1 FROM LAUDOMEDICOSSTEPI E WHERE E.CODIGOEMPRESA = LAUDOMEDICOSST.CODIGOEMPRESA "
    "AND E.DATALAUDO = LAUDOMEDICOSST.DATALAUDO AND E.CODIGOESTAB = LAUDOMEDICOSST.CODIGOESTAB "
    "AND E.CODIGOFATORRISCO = LAUDOMEDICOSST.CODIGOFATORRISCO AND E.SEQ = LAUDOMEDICOSST.SEQ";

// A report's equipment is effective when it has some, and every piece is.
struct EficaciaDoLaudo {
  std::string eficaz = Format(
      "CASE WHEN EXISTS (%0:s) AND NOT EXISTS (%0:s AND E.EPIEFICAZ <> '1') THEN '1' ELSE '0' END", equipamentos);
  std::string comMarca = Format("EXISTS (%s AND E.EPIEFICAZ IS NOT NULL)", equipamentos);
  [[nodiscard]] ValoresLevados Levados() const {
    return {"LAUDOMEDICOSST", "EPIEFICAZ", eficaz, comMarca, "LAUDOMEDICOSSTEPI.EPIEFICAZ"};
  }
};

// A report's own column of that name keeps its values: one that differs from what its equipment says stops the
// release before it changes anything.
void RecusarEficaciasDoCliente(TnDMConvBase& dm) {
  if (dm.TabelaCampoExiste("LAUDOMEDICOSSTEPI", "EPIEFICAZ"))
    RecusarColunaComOutrosValores(dm, EficaciaDoLaudo().Levados());
}

}  // namespace

// The old column goes only once the report's flag is known.
void MoverCampoEPIEficaz(TnDMConvBase& dm) {
  const EficaciaDoLaudo eficacia;

  dm.Reconectar(10, false);
  RecusarEficaciasDoCliente(dm);
  dm.IncProgresso("Criando Campo EPIEFICAZ na Tabela LAUDOMEDICOSST...");
  dm.CriarCampo("LAUDOMEDICOSST", "EPIEFICAZ", Char(1),
                {.position = 15,
                 .notNull = true,
                 .fill = Format("UPDATE LAUDOMEDICOSST SET EPIEFICAZ = %s WHERE EPIEFICAZ IS NULL", eficacia.eficaz)});
  dm.IncProgresso("Excluindo Campo EPIEFICAZ na Tabela LAUDOMEDICOSSTEPI...");
  AvisarEficaciasDiferentes(dm);
  dm.DeletarCampo("LAUDOMEDICOSSTEPI", "EPIEFICAZ");
}

namespace {

// The new table holds one situation a code. A code that both old tables hold with different texts, and that both would
// carry, would leave the accident's reports naming the disease's situation: it stops the release before anything is
// carried, naming it.
void RecusarCodigosDasDuasTabelas(TnDMConvBase& dm) {
  if (!dm.TabelaCampoExiste("CATSITGERADORADOENCA") || !dm.TabelaCampoExiste("CATSITUACAOGERADACIDTRAB")) return;
  const std::vector<int> lista = TnAgenteCausadorEnum::GetValues();
  const std::set<std::int64_t> naLista(lista.begin(), lista.end());
  std::string consulta =
      "select D.CODIGOSITUACAO, D.DESCRICAO as DOENCA, A.DESCRICAO as ACIDENTE from CATSITGERADORADOENCA D "
      "join CATSITUACAOGERADACIDTRAB A on A.CODIGOSITUACAO = D.CODIGOSITUACAO";
  // With the list, each table carries only what its reports name.
  if (!lista.empty()) {
    consulta +=
        " where D.CODIGOSITUACAO in (select SITGERADORADOEN from FUNCCATSST) and A.CODIGOSITUACAO in "
        "(select SITGERADORAACID from FUNCCATSST)";
  }
  std::vector<std::string> repetidos;
  for (const Registro& codigo : ExecutarSQL(consulta + " order by D.CODIGOSITUACAO")) {
    const std::string doenca = Trim(codigo["DOENCA"].AsString());
    const std::string acidente = Trim(codigo["ACIDENTE"].AsString());
    if (naLista.contains(codigo["CODIGOSITUACAO"].AsInteger()) || doenca == acidente) continue;
    repetidos.push_back(Format("%s (\"%s\" em CATSITGERADORADOENCA, \"%s\" em CATSITUACAOGERADACIDTRAB)",
                               codigo["CODIGOSITUACAO"], doenca, acidente));
  }
  if (repetidos.empty()) return;
  throw Exception(
      Format("CATSITGERADORA guarda uma situação geradora por código, e estes códigos estão nas duas tabelas antigas "
             "com textos diferentes: %s. Dê a uma delas outro código, também nas CATs que a usam "
             "(FUNCCATSST.SITGERADORADOEN ou SITGERADORAACID), e converta novamente.",
             Join(repetidos, "; ")));
}

// Tells what goes with an old table of situations: the rows whose code did not go to CATSITGERADORA, neither carried
// nor in the list, by their codes where few; the others live on there.
void AvisarSituacoesExcluidas(TnDMConvBase& dm, std::string_view tabela) {
  if (!dm.TabelaCampoExiste(tabela)) return;
  const std::int64_t registros = nDMSQLDataSet.PegarQtdRegistro(tabela, "*");
  if (registros == 0) return;
  const std::vector<int> lista = TnAgenteCausadorEnum::GetValues();
  const std::set<std::int64_t> naLista(lista.begin(), lista.end());
  std::string consulta = Format("select CODIGOSITUACAO from %s", tabela);
  if (dm.TabelaCampoExiste("CATSITGERADORA"))
    consulta += " where CODIGOSITUACAO not in (select CODIGOSITUACAO from CATSITGERADORA)";
  Nomeados perdidas;
  for (const Registro& situacao : ExecutarSQL(consulta + " order by CODIGOSITUACAO")) {
    if (!naLista.contains(situacao["CODIGOSITUACAO"].AsInteger()))
      perdidas.Incluir(situacao["CODIGOSITUACAO"].AsString());
  }
  // A code of the list has the list's text in CATSITGERADORA: one that held another here is named with it.
  std::map<std::int64_t, std::string> textosDaLista;
  for (const TnMembro& membro : TnAgenteCausadorEnum::Membros()) textosDaLista[membro.value] = Trim(membro.name);
  Nomeados substituidas;
  for (const Registro& situacao :
       ExecutarSQL(Format("select CODIGOSITUACAO, DESCRICAO from %s order by CODIGOSITUACAO", tabela))) {
    const auto daLista = textosDaLista.find(situacao["CODIGOSITUACAO"].AsInteger());
    const std::string texto = Trim(situacao["DESCRICAO"].AsString());
    if (daLista != textosDaLista.end() && !texto.empty() && texto != daLista->second) {
      substituidas.Incluir(Format("%s (era \"%s\")", situacao["CODIGOSITUACAO"], texto));
      GuardarTextoDoCliente(tabela, "DESCRICAO", situacao["CODIGOSITUACAO"].AsString(), texto);
    }
  }
  if (!substituidas.Vazio()) {
    Avisar(
        Format("%s: %d situação(ões) geradora(s) da lista do eSocial tinham outro texto, que o da lista substitui "
               "em CATSITGERADORA (CODIGOSITUACAO: %s). %s",
               tabela, substituidas.Quantidade(), substituidas.Texto(), OndeFicamOsTextosDoCliente));
  }
  // The situations that live on in CATSITGERADORA are named too, so that the user can tell them from those that went.
  const RegistrosNomeados levadas = NomearRegistros(
      tabela, dm.TabelaCampoExiste("CATSITGERADORA") ? "CODIGOSITUACAO in (select CODIGOSITUACAO from CATSITGERADORA)"
                                                     : "1 = 0");
  if (perdidas.Vazio()) {
    Avisar(Format("%s: a tabela foi excluída; as suas %d situação(ões) geradora(s) estão em CATSITGERADORA%s.", tabela,
                  registros, levadas.Texto()));
    return;
  }
  Avisar(
      Format("%s: a tabela foi excluída; %d de suas %d situação(ões) geradora(s) não foram para CATSITGERADORA, "
             "que guarda as da lista e as que uma CAT usa (CODIGOSITUACAO: %s)%s.",
             tabela, perdidas.Quantidade(), registros, perdidas.Texto(),
             levadas.linhas.Vazio() ? std::string() : "; as outras estão lá" + levadas.Texto()));
}

}  // namespace

// Nothing of the release before the situations' carry writes the old tables, the reports or the reports' equipment:
// what the carry and the equipment's flag would refuse stops the release before its first change.
void RecusarSituacoesEEficacias(TnDMConvBase& dm) {
  RecusarEficaciasDoCliente(dm);
  RecusarCodigosDasDuasTabelas(dm);
  for (const auto& [tabela, campo] :
       {std::pair("CATSITGERADORADOENCA", "SITGERADORADOEN"), std::pair("CATSITUACAOGERADACIDTRAB", "SITGERADORAACID")})
    RecusarSituacoesLongas(tabela, LerSituacoesALevar(dm, tabela, campo));
}

// The list that fills the new table may be missing, or lack a code that a report names. Such situations have no other
// source than the two tables that are about to go.
void PreservarSituacoesForaDaLista(TnDMConvBase& dm) {
  RecusarCodigosDasDuasTabelas(dm);
  PreservarSituacoes(dm, "CATSITGERADORADOENCA", "SITGERADORADOEN");
  PreservarSituacoes(dm, "CATSITUACAOGERADACIDTRAB", "SITGERADORAACID");
}

void RemoverTabelaSituacoesDoenca(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Excluindo FKCATSITGERADORADOENCA da Tabela FUNCCATSST...");
  dm.DeletarCONSTRAINTS("FUNCCATSST", "FKCATSITGERADORADOENCA");
  dm.IncProgresso("Excluindo Tabela CATSITGERADORADOENCA...");
  AvisarSituacoesExcluidas(dm, "CATSITGERADORADOENCA");
  dm.DeletarTabela("CATSITGERADORADOENCA");
}

void CriarTabelaSituacoesGeradoras(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela CATSITGERADORA...");
  DefinirTabelaSituacoes(dm);
  InserirSituacoesGeradoras(dm);
  dm.IncProgresso("Criando FKFUNCCATSSTCATSITGERADORA na Tabela FUNCCATSST...");
  dm.CriarCONSTRAINTS("FUNCCATSST", "FKFUNCCATSSTCATSITGERADORA", "SITGERADORADOEN", "CATSITGERADORA", "CODIGOSITUACAO",
                      {.onDelete = Restrict, .onUpdate = Restrict});
}

void RemoverTabelaSituacoesAcidente(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Excluindo FKCATSITUACAOGERADACIDTRAB da Tabela FUNCCATSST...");
  dm.DeletarCONSTRAINTS("FUNCCATSST", "FKCATSITUACAOGERADACIDTRAB");
  dm.IncProgresso("Excluindo Tabela CATSITUACAOGERADACIDTRAB...");
  AvisarSituacoesExcluidas(dm, "CATSITUACAOGERADACIDTRAB");
  dm.DeletarTabela("CATSITUACAOGERADACIDTRAB");
}
