#include "dbmig_22_2_1/layout_interno.h"
#include "frame/leiaute_esocial.h"
#include "host/named_rows.h"
#include "host/new_codes.h"
#include "host/notices.h"
#include "passos.h"

namespace {

void CopiarRegimes(TnDMConvBase& dm) {
  EmTransacao(dm, [&] {
    TConvBlockCommand lote;
    // An admission that has only its optional data so far needs a row to keep its regimes in.
    lote.AddCommand(
        "INSERT INTO DADOSOBRIGATORIOSADMISSAO (CODIGOEMPRESA, CODIGOFUNCCONTR) "
        "SELECT D.CODIGOEMPRESA, D.CODIGOFUNCCONTR FROM DADOSNAOOBRIGATORIOSADMISSAO D "
        "WHERE (D.REGIMEPREV IS NOT NULL OR D.REGIMETRAB IS NOT NULL) "
        "AND NOT EXISTS (SELECT 1 FROM DADOSOBRIGATORIOSADMISSAO O "
        "WHERE O.CODIGOEMPRESA = D.CODIGOEMPRESA AND O.CODIGOFUNCCONTR = D.CODIGOFUNCCONTR)");
    // The host sends a batch 500 statements at a time: sent as each 500 are ready, it holds no more than those.
    for (const Registro& admissao :
         ExecutarSQL("SELECT D.REGIMEPREV, D.REGIMETRAB, D.CODIGOEMPRESA, D.CODIGOFUNCCONTR "
                     "FROM DADOSNAOOBRIGATORIOSADMISSAO D ORDER BY D.CODIGOEMPRESA, D.CODIGOFUNCCONTR")) {
      lote.AddCommand(FormatSQL(
          "UPDATE DADOSOBRIGATORIOSADMISSAO SET REGIMEPREV = %s, REGIMETRAB = %s "
          "WHERE CODIGOEMPRESA = %s AND CODIGOFUNCCONTR = %s",
          admissao["REGIMEPREV"], admissao["REGIMETRAB"], admissao["CODIGOEMPRESA"], admissao["CODIGOFUNCCONTR"]));
      lote.ExecutarSeTiver(500);
    }
    lote.ExecutarCommands();
  });
}

// The pay items that the simplified layout reports under income-tax incidence 9, as a condition on EVENTO.
Expressao EventosSemIncidenciaIRRF() {
  constexpr std::array estruturas{"03.01.01",    "03.01.02",    "03.01.07",    "03.01.08",   "03.01.09", "03.01.11",
                                  "03.01.13",    "03.01.50",    "03.02.01",    "03.02.02",   "03.02.07", "03.02.08",
                                  "03.02.09",    "03.02.11",    "03.02.13",    "03.02.50",   "97.02.02", "97.02.10",
                                  "97.02.11",    "97.06.02",    "97.09.04",    "97.09.05",   "97.09.06", "97.09.15",
                                  "98.02.03",    "98.02.12",    "98.03.02",    "98.03.09",   "98.04.02", "03.01.51.01",
                                  "03.01.51.03", "03.01.51.04", "03.01.51.05", "03.02.51.01"};

  std::string condicao = "INCIDESOCIALIRRF = 0";
  for (const char* estrutura : estruturas) condicao += Format(" OR CODIGOESTRUT LIKE '%s%%'", estrutura);
  return {"(" + condicao + ")"};
}

// Of the versions of a pay item that start on one day, the one in force is the last; those before it are the history
// of the customer's changes that day, and keep what they hold.
Expressao UltimaDoDia(TDate dia) {
  return {
      FormatSQL("SEQUENCIA = (SELECT MAX(D.SEQUENCIA) FROM EVENTOHISTORICO D "
                "WHERE D.CODIGOEVENTO = EVENTOHISTORICO.CODIGOEVENTO AND D.DATAINICIAL = %s)",
                dia)};
}

std::string AtualizarVersaoDoEvento(const Registro& evento, TDate inicio) {
  return FormatSQL(
      "UPDATE EVENTOHISTORICO SET DESCREVENTO = %s, TIPOEVENTO = %s, CODIGOEVENTOESOCIAL = %s, INCIDESOCIALCP = %s, "
      "INCIDESOCIALIRRF = 9, INCIDESOCIALFGTS = %s, INCIDESOCIALCONTRSIND = %s, TIPOALTERACAOESOCIAL = 2, "
      "CODIGOEVENTOESOCIALDOMESTMEI = %s, DATAHORALCTO = %s, CODIGOUSUARIO = %s, EVENTOMOTIVOALTERACAO = '3', "
      "ALTERACAOESOCIAL = '7' WHERE CODIGOEVENTO = %s AND DATAINICIAL = %s AND %s",
      evento["DESCREVENTO"], evento["TIPOEVENTO"], evento["CODIGOEVENTOESOCIAL"], evento["INCIDESOCIALCP"],
      evento["INCIDESOCIALFGTS"], evento["INCIDESOCIALCONTRSIND"], evento["CODIGOEVENTOESOCIALDOMESTMEI"],
      evento["DATAHORALCTO"], evento["CODIGOUSUARIO"], evento["CODIGOEVENTO"], inicio, UltimaDoDia(inicio));
}

// The first day of this month, on which the versions of the new incidence start.
TDate InicioDoMes() {
  const TDate hoje = DataAtual();
  return hoje.year() / hoje.month() / 1;
}

// Whether a pay item has a version that starts on `dia`, as a condition on EVENTO.
Expressao TemVersaoEm(TDate dia) {
  return {FormatSQL(
      "EXISTS (SELECT 1 FROM EVENTOHISTORICO EH WHERE EH.CODIGOEVENTO = EVENTO.CODIGOEVENTO AND EH.DATAINICIAL = %s)",
      dia)};
}

// The versions of this month that take the item's values and the new incidence, each named with what it held
// otherwise: the last of the day of an item of the group. One of an item dated ahead takes only the incidence: its
// item holds the values that it will have ahead.
ValoresQueSeVao VersoesDoMesEscritas(TDate inicio, const Expressao& doGrupo) {
  const std::string adiante = FormatSQL(
      "EXISTS (SELECT 1 FROM EVENTOHISTORICO EA WHERE EA.CODIGOEVENTO = H.CODIGOEVENTO AND EA.DATAINICIAL > %s)",
      inicio);
  constexpr std::array copiados{"DESCREVENTO",
                                "TIPOEVENTO",
                                "CODIGOEVENTOESOCIAL",
                                "INCIDESOCIALCP",
                                "INCIDESOCIALFGTS",
                                "INCIDESOCIALCONTRSIND",
                                "CODIGOEVENTOESOCIALDOMESTMEI",
                                "DATAHORALCTO",
                                "CODIGOUSUARIO"};
  std::vector<ValorDeixado> valores{{"INCIDESOCIALIRRF", "H.INCIDESOCIALIRRF", "9"}};
  for (const char* coluna : copiados)
    valores.push_back(
        {coluna, Format("H.%s", coluna), Format("CASE WHEN %s THEN H.%s ELSE E.%s END", adiante, coluna, coluna)});
  for (const auto& [coluna, valor] : {std::pair{"TIPOALTERACAOESOCIAL", "2"}, std::pair{"EVENTOMOTIVOALTERACAO", "'3'"},
                                      std::pair{"ALTERACAOESOCIAL", "'7'"}})
    valores.push_back(
        {coluna, Format("H.%s", coluna), Format("CASE WHEN %s THEN H.%s ELSE %s END", adiante, coluna, valor)});
  std::vector<std::string> diferentes;
  for (const ValorDeixado& valor : valores)
    diferentes.push_back(Format("%s IS DISTINCT FROM %s", valor.tinha, valor.fica));
  return NomearValoresQueSeVao(
      "EVENTOHISTORICO H JOIN EVENTO E ON E.CODIGOEVENTO = H.CODIGOEVENTO",
      "H.CODIGOEVENTO, H.DATAINICIAL, H.SEQUENCIA", valores,
      FormatSQL("H.DATAINICIAL = %s AND H.SEQUENCIA = (SELECT MAX(D.SEQUENCIA) FROM EVENTOHISTORICO D WHERE "
                "D.CODIGOEVENTO = H.CODIGOEVENTO AND D.DATAINICIAL = %s) AND EXISTS (SELECT 1 FROM EVENTO WHERE "
                "EVENTO.CODIGOEVENTO = H.CODIGOEVENTO AND %s) AND (%s)",
                inicio, inicio, doGrupo, Expressao{Join(diferentes, " OR ")}));
}

}  // namespace

void MoverRegimesDaAdmissao(TnDMConvBase& dm) {
  if (!dm.TabelaCampoExiste("DADOSNAOOBRIGATORIOSADMISSAO", "REGIMETRAB")) return;

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo REGIMEPREV na tabela DADOSOBRIGATORIOSADMISSAO ...");
  dm.CriarCampo("DADOSOBRIGATORIOSADMISSAO", "REGIMEPREV", Smallint, {.position = 111});
  dm.IncProgresso("Criando campo REGIMETRAB na tabela DADOSOBRIGATORIOSADMISSAO ...");
  dm.CriarCampo("DADOSOBRIGATORIOSADMISSAO", "REGIMETRAB", Smallint, {.position = 112});
  // A run that was cut off between the two removals has copied both already.
  if (dm.TabelaCampoExiste("DADOSNAOOBRIGATORIOSADMISSAO", "REGIMEPREV")) CopiarRegimes(dm);

  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo campo DADOSNAOOBRIGATORIOSADMISSAO.REGIMEPREV...");
  dm.DeletarCampo("DADOSNAOOBRIGATORIOSADMISSAO", "REGIMEPREV");
  dm.IncProgresso("Removendo campo DADOSNAOOBRIGATORIOSADMISSAO.REGIMETRAB...");
  dm.DeletarCampo("DADOSNAOOBRIGATORIOSADMISSAO", "REGIMETRAB");
}

void InserirLayoutContabilizacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Tabela de LAYOUTARQCONTABILIZACAO...");
  if (TemLayoutInterno()) return;
  EmTransacao(dm, [&] { InserirLayoutInterno(dm, textosLayoutInterno_22_2_1); });
}

// Each item of the group without a version this month gets one, numbered after its last. Nothing before the step
// writes the items or their versions, so the release asks before its first change whether the numbers have room.
void ConferirVersoesDoMes(TnDMConvBase& dm) {
  if (!UsaLeiauteSimplificado()) return;
  // The pay items' start keeps its day or takes the month's, in one choice between the two: Firebird makes none between
  // a moment and a date, and a start that the customer made a moment would stop the update of the items midway,
  // whatever the rows hold.
  if (const auto tipo = dm.TipoDoCampo("EVENTO", "DATAINICIAL");
      PegarTipoCon() == TTipoCon::Firebird && tipo && tipo->type == TFieldType::Timestamp) {
    throw Exception(
        "EVENTO.DATAINICIAL: esta atualização dá aos eventos do grupo o início do mês, ou lhes mantém o seu, e a "
        "coluna, uma data da aplicação, é aqui um momento, que o Firebird não escolhe junto com uma data. Devolva-lhe o "
        "tipo de data, com os seus dias, e converta novamente.");
  }
  ConferirCodigosSeguintes(dm, "EVENTOHISTORICO", "SEQUENCIA", 1, "versão(ões) de evento",
                           FormatSQL("EXISTS (SELECT 1 FROM EVENTO WHERE EVENTO.CODIGOEVENTO = "
                                     "EVENTOHISTORICO.CODIGOEVENTO AND %s AND NOT %s)",
                                     EventosSemIncidenciaIRRF(), TemVersaoEm(InicioDoMes())));
}

// The change is recorded in the version of each pay item that starts this month, which is added where there is none.
// A pay item may hold versions that the customer dated ahead: those take the new incidence as well, so that the item
// does not go back to the old one on their day. The version of this month is numbered after the item's last, as every
// new version is: renumbering the customer's versions would move keys that the payroll's history may hold.
void AjustarIncidenciaIRRF(TnDMConvBase& dm) {
  const TDate inicio = InicioDoMes();
  const Expressao doGrupo = EventosSemIncidenciaIRRF();
  const Expressao temVersao = TemVersaoEm(inicio);
  const Expressao temVersaoAdiante{FormatSQL(
      "EXISTS (SELECT 1 FROM EVENTOHISTORICO EA WHERE EA.CODIGOEVENTO = EVENTO.CODIGOEVENTO AND EA.DATAINICIAL > %s)",
      inicio)};
  const Expressao temVersaoAnterior{FormatSQL(
      "EXISTS (SELECT 1 FROM EVENTOHISTORICO EB WHERE EB.CODIGOEVENTO = EVENTO.CODIGOEVENTO AND EB.DATAINICIAL < %s)",
      inicio)};
  // The pay items of the group that get a version this month between their older ones and those dated ahead.
  const Expressao entreVersoes{
      FormatSQL("%s AND NOT %s AND %s AND %s", doGrupo, temVersao, temVersaoAdiante, temVersaoAnterior)};
  const std::string copiados =
      "DESCREVENTO, TIPOEVENTO, CODIGOEVENTOESOCIAL, INCIDESOCIALCP, INCIDESOCIALFGTS, INCIDESOCIALCONTRSIND, "
      "CODIGOEVENTOESOCIALDOMESTMEI, DATAHORALCTO, CODIGOUSUARIO, TETOREMUN";

  dm.Reconectar(10, false);
  dm.IncProgresso(
      "Atualizando tabela Evento... (Migração Leiaute Simplificado - Ajuste das incidências para o Imposto de Renda)");
  if (!UsaLeiauteSimplificado()) return;
  EmTransacao(dm, [&] {
    // An item's incidence before this month lives on in its earlier version, where it has one: each is named with the
    // incidence it had, also for an item that had no version.
    // On PostgreSQL an item may start on the endless first day, which the month's first day takes: that start is
    // named beside the incidence.
    Nomeados eventos;
    for (const Registro& evento :
         ExecutarSQL(FormatSQL("SELECT CODIGOEVENTO, INCIDESOCIALIRRF, DATAINICIAL FROM EVENTO WHERE %s AND "
                               "(INCIDESOCIALIRRF IS NULL OR INCIDESOCIALIRRF <> 9) ORDER BY CODIGOEVENTO",
                               doGrupo))) {
      const Variant& comeco = evento["DATAINICIAL"];
      const bool semComeco = !comeco.IsNull() && (comeco.AsString() == "-infinity" || comeco.AsString() == "infinity");
      eventos.Incluir(
          Format("%s (incidência %s%s)", evento["CODIGOEVENTO"],
                 evento["INCIDESOCIALIRRF"].IsNull() ? std::string("nenhuma") : evento["INCIDESOCIALIRRF"].AsString(),
                 semComeco ? ", início " + comeco.AsString() : std::string()));
    }
    Nomeados adiante;
    for (const Registro& versao :
         ExecutarSQL(FormatSQL("SELECT H.CODIGOEVENTO, H.DATAINICIAL, H.INCIDESOCIALIRRF FROM EVENTOHISTORICO H "
                               "WHERE H.DATAINICIAL > %s AND (H.INCIDESOCIALIRRF IS NULL OR H.INCIDESOCIALIRRF <> 9) "
                               "AND EXISTS (SELECT 1 FROM EVENTO WHERE EVENTO.CODIGOEVENTO = H.CODIGOEVENTO AND %s) "
                               "ORDER BY H.CODIGOEVENTO, H.DATAINICIAL, H.SEQUENCIA",
                               inicio, doGrupo))) {
      adiante.Incluir(
          Format("evento %s de %s (incidência %s)", versao["CODIGOEVENTO"], versao["DATAINICIAL"],
                 versao["INCIDESOCIALIRRF"].IsNull() ? std::string("nenhuma") : versao["INCIDESOCIALIRRF"].AsString()));
    }

    const ValoresQueSeVao versoes = VersoesDoMesEscritas(inicio, doGrupo);

    TConvBlockCommand lote;
    // EVENTO holds the values of an item's latest version: copied into this month's version only when that is the
    // latest, not over the values in force this month of an item dated ahead.
    for (const Registro& evento : ExecutarSQL(
             FormatSQL("SELECT * FROM EVENTO WHERE %s AND %s AND NOT %s", temVersao, doGrupo, temVersaoAdiante))) {
      lote.AddCommand(AtualizarVersaoDoEvento(evento, inicio));
    }
    // Such an item's values this month are those of its version in force, not those that it will have ahead.
    lote.AddCommand(Format(
        "INSERT INTO EVENTOHISTORICO (CODIGOEVENTO, DATAINICIAL, SEQUENCIA, INCIDESOCIALIRRF, TIPOALTERACAOESOCIAL, "
        "EVENTOMOTIVOALTERACAO, ALTERACAOESOCIAL, %0:s) "
        "SELECT H.CODIGOEVENTO, %1:s, "
        "(SELECT MAX(X.SEQUENCIA) + 1 FROM EVENTOHISTORICO X WHERE X.CODIGOEVENTO = H.CODIGOEVENTO), "
        "9, 2, '3', '7', H.%2:s "
        "FROM EVENTOHISTORICO H "
        "WHERE EXISTS (SELECT 1 FROM EVENTO WHERE EVENTO.CODIGOEVENTO = H.CODIGOEVENTO AND %3:s) "
        "AND H.DATAINICIAL = (SELECT MAX(X.DATAINICIAL) FROM EVENTOHISTORICO X "
        "WHERE X.CODIGOEVENTO = H.CODIGOEVENTO AND X.DATAINICIAL < %1:s) "
        "AND H.SEQUENCIA = (SELECT MAX(X.SEQUENCIA) FROM EVENTOHISTORICO X "
        "WHERE X.CODIGOEVENTO = H.CODIGOEVENTO AND X.DATAINICIAL = H.DATAINICIAL)",
        copiados, ValorParaSQL(inicio), StringReplace(copiados, ", ", ", H."), entreVersoes.sql));
    // An item whose versions all start ahead gets none this month: it has no values before them.
    lote.AddCommand(FormatSQL(
        "INSERT INTO EVENTOHISTORICO (CODIGOEVENTO, DESCREVENTO, DATAINICIAL, SEQUENCIA, TIPOEVENTO, "
        "CODIGOEVENTOESOCIAL, INCIDESOCIALCP, INCIDESOCIALIRRF, INCIDESOCIALFGTS, INCIDESOCIALCONTRSIND, "
        "TIPOALTERACAOESOCIAL, CODIGOEVENTOESOCIALDOMESTMEI, DATAHORALCTO, CODIGOUSUARIO, EVENTOMOTIVOALTERACAO, "
        "ALTERACAOESOCIAL, TETOREMUN) "
        "SELECT CODIGOEVENTO, DESCREVENTO, %s, "
        "COALESCE((SELECT MAX(H.SEQUENCIA) + 1 FROM EVENTOHISTORICO H WHERE H.CODIGOEVENTO = EVENTO.CODIGOEVENTO), 1), "
        "TIPOEVENTO, CODIGOEVENTOESOCIAL, INCIDESOCIALCP, 9, INCIDESOCIALFGTS, INCIDESOCIALCONTRSIND, 2, "
        "CODIGOEVENTOESOCIALDOMESTMEI, DATAHORALCTO, CODIGOUSUARIO, '3', '7', TETOREMUN "
        "FROM EVENTO WHERE %s AND NOT %s AND NOT %s",
        inicio, doGrupo, temVersao, temVersaoAdiante));
    // Every version in force from this month on has the new incidence, also one at this month that the update above did
    // not reach because the item's current values start on another day.
    lote.AddCommand(FormatSQL(
        "UPDATE EVENTOHISTORICO SET INCIDESOCIALIRRF = 9 WHERE (DATAINICIAL > %s OR (DATAINICIAL = %s AND %s)) "
        "AND (INCIDESOCIALIRRF IS NULL OR INCIDESOCIALIRRF <> 9) "
        "AND EXISTS (SELECT 1 FROM EVENTO WHERE EVENTO.CODIGOEVENTO = EVENTOHISTORICO.CODIGOEVENTO AND %s)",
        inicio, inicio, UltimaDoDia(inicio), doGrupo));
    // Last, because the old incidence is what puts some items in the group. An item whose current values start
    // ahead keeps that start.
    lote.AddCommand(FormatSQL(
        "UPDATE EVENTO SET INCIDESOCIALIRRF = 9, DATAINICIAL = CASE WHEN %s THEN DATAINICIAL ELSE %s END WHERE %s",
        temVersaoAdiante, inicio, doGrupo));
    lote.ExecutarCommands();
    if (!eventos.Vazio()) {
      Avisar(
          Format("EVENTO: %d evento(s) passaram à incidência 9 do IRRF a partir de %s, com uma versão desse mês no "
                 "histórico (EVENTOHISTORICO): %s.",
                 eventos.Quantidade(), DateToStr(inicio), eventos.Texto("; ")));
    }
    if (!versoes.linhas.Vazio()) {
      Avisar(
          Format("EVENTOHISTORICO: %d versão(ões) de evento com início em %s tomaram os valores do seu evento, com "
                 "a incidência 9 do IRRF, e tinham outros (CODIGOEVENTO, DATAINICIAL, SEQUENCIA, e o que tinham: "
                 "%s).%s",
                 versoes.linhas.Quantidade(), DateToStr(inicio), versoes.linhas.Texto("; "), versoes.Onde()));
    }
    if (!adiante.Vazio()) {
      Avisar(
          Format("EVENTOHISTORICO: %d versão(ões) de evento com início depois de %s também passaram à incidência 9 "
                 "do IRRF, que vale a partir desse mês: %s.",
                 adiante.Quantidade(), DateToStr(inicio), adiante.Texto("; ")));
    }
  });
}
