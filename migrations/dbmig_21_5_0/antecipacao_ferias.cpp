// eSocial 1.0 wants a vacation's pay and deductions reported as an advance, under pay items of their own. Each of these
// is linked to the pay items that it advances.

#include "passos.h"

namespace {

// The procedure that calculates the advances.
constexpr int procedimento = 79;
// This text has two uses that must stay in step: InserirEventosAntecipacao stores it as
// DESCRPROCED, and ProcedimentoDoClienteNoCodigo79 recognises the release's own procedure by it.
// The stored value is trimmed before the comparison, so this text must have no space at either
// end.
constexpr std::string_view textoDoProcedimento = "Provisão de Férias - eSocial 1.0";

}  // namespace

// The structure rows come before the pay items, which carry these codes in CODIGOESTRUT. Key
// violations are listed as expected, since a repeated run meets rows that are already there.
void InserirEstruturasAntecipacao(TnDMConvBase& dm) {
  struct Estrutura {
    std::string_view codigo;
    // The rows that only group others have 1. The ten that a pay item is attached to have 2.
    int tipoConta;
    std::string_view descricao;
  };
  // A group stands before the rows under it: 03.07, then 03.07.01, then 03.07.01.01. The ten codes
  // of kind 2 are written again in InserirEventosAntecipacao and VincularEventosAntecipacao, so a
  // change to one must be made in all three places.
  constexpr Estrutura estruturas[]{
      {"03.07", 1, "ANTECIPAÇÃO DE FÉRIAS ESOCIAL"},
      {"03.07.01", 1, "ANTECIPAÇÃO DE FÉRIAS ESOCIAL (VENCIMENTOS)"},
      {"03.07.01.01", 2, "Antecipação de Férias - eSocial 1.0"},
      {"03.07.01.02", 2, "Antecipação 1/3 Sobre Férias - eSocial 1.0"},
      {"03.07.01.03", 2, "Antecipação de Férias - Troco - eSocial 1.0"},
      {"03.07.02", 1, "ANTECIPAÇÃO DE ABONO ESOCIAL (VENCIMENTOS)"},
      {"03.07.02.01", 2, "Antecipação de Abono - eSocial 1.0"},
      {"03.07.02.02", 2, "Antecipação 1/3 Sobre Abono - eSocial 1.0"},
      {"03.08", 1, "PROVISÃO IMPOSTOS E DESCONTOS FÉRIAS ESOCIAL"},
      {"03.08.01", 2, "Provisão CP Sobre Férias - eSocial 1.0"},
      {"03.08.02", 2, "Provisão IRRF Sobre Férias - eSocial 1.0"},
      {"03.08.03", 2, "Provisão de Pensão Sobre Férias - eSocial 1.0"},
      {"03.08.04", 2, "Provisão Plano de Saúde Sobre Férias - eSocial 1.0"},
      {"03.08.05", 2, "Provisão Desc. Diversos de Férias - eSocial 1.0"},
  };

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo registros na Tabela ESTRUTURA...");
    for (const auto& [codigo, tipoConta, descricao] : estruturas) {
      // Groups and leaves alike receive 1050 here. The code that differs from one pay item to
      // another is stored in EVENTO, from naturezaESocial.
      dm.ExecutarSQL(MontarInsert("ESTRUTURA", "CODIGOESTRUT, TIPOCONTA, DESCRESTRUT, CODIGOEVENTOESOCIAL",
                                  {codigo, tipoConta, descricao, 1050}),
                     {neKeyViolation, neObjectExists});
    }
  });
}

// An empty result means that the release may go on; anything else is the message that Converter
// throws. It is empty when the pay items are already in place, when no procedure has code 79, or
// when the one that has it bears the release's own text. A procedure 79 described as "Folha" would
// be named in the message.
std::string ProcedimentoDoClienteNoCodigo79() {
  // The same test makes InserirEventosAntecipacao return early. Once the pay items exist that step
  // doesn't touch code 79, so there is nothing to refuse. The two tests must stay alike.
  if (nDMSQLDataSet.PegarTemRegistro("EVENTO", "CODIGOEVENTO", "CODIGOESTRUT = '03.07.01.01'")) return {};
  const TnClientDataSet proprio =
      ExecutarSQL(FormatSQL("select DESCRPROCED from PROCEDIMENTO where CODIGOPROCED = %s", procedimento));
  if (proprio.IsEmpty()) return {};
  const Variant texto = proprio.First()["DESCRPROCED"];
  // A null description isn't taken for the release's own: it stops the conversion too, and the
  // message shows it as an empty text.
  if (!texto.IsNull() && Trim(texto.AsString()) == textoDoProcedimento) return {};
  return Format(
      "PROCEDIMENTO: o procedimento de cálculo %d, que esta versão cria (\"%s\") para calcular os dez "
      "eventos de antecipação de férias que ela cria, já é um procedimento do cliente, \"%s\" (CODIGOPROCED: "
      "(%d)). Passe esse procedimento a outro código e converta novamente.",
      procedimento, textoDoProcedimento, texto.IsNull() ? std::string() : texto.AsString(), procedimento);
}

// The pay items get whatever codes are free, so they differ between databases, and later code must
// find them by CODIGOESTRUT. VincularEventosAntecipacao does so, and must run after this step.
void InserirEventosAntecipacao(TnDMConvBase& dm) {
  struct Evento {
    std::string_view descricao;
    // Must be one of the codes that InserirEstruturasAntecipacao inserts. It is also the only
    // handle by which the links find this pay item.
    std::string_view estrutura;
    int tipo;
    int campoRescisao;
    int homolognet;
    int naturezaESocial;
    int incidenciaIRRF;
    int alteracaoESocial;
  };
  constexpr Evento eventos[]{
      {"Antecipação de Férias", "03.07.01.01", 1, 42, 30095, 1099, 13, 0},
      {"Antecipação de 1/3 Sobre Férias", "03.07.01.02", 1, 42, 30095, 1099, 13, 3},
      {"Antecipação de Férias - Troco de Férias", "03.07.01.03", 1, 42, 30095, 2999, 9, 3},
      {"Antecipação de Abono", "03.07.02.01", 1, 42, 30095, 1099, 9, 1},
      {"Antecipação de 1/3 Sobre Abono", "03.07.02.02", 1, 42, 30095, 1099, 9, 1},
      {"Provisão CP Sobre Férias", "03.08.01", 1, 52, 30115, 9205, 43, 3},
      {"Provisão IRRF Sobre Férias", "03.08.02", 3, 52, 30115, 9203, 33, 3},
      {"Provisão de Pensão Sobre Férias", "03.08.03", 3, 52, 30115, 9213, 53, 3},
      {"Plano de Saúde Sobre Férias", "03.08.04", 3, 52, 30115, 9219, 67, 3},
      {"Provisão Desc. Diversos Recibo de Férias", "03.08.05", 3, 52, 30115, 9299, 9, 3},
  };
  // SQL Server has no CURRENT_DATE.
  constexpr std::string_view insert =
      "INSERT INTO EVENTO (CODIGOEVENTO, DATAINICIAL, DESCREVENTO, CODIGOPROCED, PROCEDPERSONALIZADO, CODIGOESTRUT,"
      " REFEREVENTO, TIPOEVENTO, VALORCALCULO, VALORMIN, VALORMAX, CAMPORESCISAO, CODIGOEVENTOHOMOLOGNET, "
      "INSSMENSAL, INSS13, INSSFERIAS, INSSMENSALEMP, INSS13EMP, INSSFERIASEMP, FGTSMENSAL, FGTS13, FGTSFERIAS, "
      "IRRFMENSAL, IRRF13, IRRFFERIAS, PISMENSAL, PIS13, BASESALFAMILIA, PISFERIAS, IRRFLUCRO, EVENTOFORMARBASES, "
      "BASEPENSAO, GERARESOCIAL, ORDEMCALCULO, GRAVAREVENTO, CODIGOUSUARIO, DATAHORALCTO, ORIGEMDADO, SALFIXO, "
      "NOTEVENTO, SALCONTRIB, CLASSIFRESCISAO, SALHORAEXTRA, SALADIC, SALCOMIS, FORMAINFORMEDIRF, LOCALINFORMEDIRF,"
      " ORIGEMDADODIRF, SAL1TERCFERIAS, DESCRRENDISENTOOUT, REMUNCAGED, REMUNERACAO, REMUNRESCISAO, "
      "REMUNSEGDESEMPPENANT, CALCULOPROF, CODIGOEVENTOESOCIAL, INCIDESOCIALCP, INCIDESOCIALIRRF, REMUNSEGDESEMPULT,"
      " INCIDESOCIALFGTS, INCIDESOCIALCONTRSIND, TIPOALTERACAOESOCIAL, DATACONFER, CODIGOEVENTOESOCIALDOMESTMEI) "
      "VALUES (%s, %s, %s, %s, null, %s, 2, %s, 0, 0, 0, %s, %s, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,"
      " '0', '0', '1', -1, '0', 0, CAST(CURRENT_TIMESTAMP AS DATE), 2, 0, '0', 0, 1, 0, 0, 0, 0, 0, 1, 0, null, 0, 0, "
      "0, 0, 1, %s, 0, %s, 0, 0, 0, %s, CAST(CURRENT_TIMESTAMP AS DATE), null)";
  dm.Reconectar(10, false);
  if (nDMSQLDataSet.PegarTemRegistro("EVENTO", "CODIGOEVENTO", "CODIGOESTRUT = '03.07.01.01'")) return;
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo procedimento 79(Provisão de Férias - eSocial 1.0) na tabela PROCEDIMENTO...");
    // A row 79 may already be there with the release's text, which the check before the first
    // change lets through; the key violation is expected for that case.
    dm.ExecutarSQL(MontarInsert("PROCEDIMENTO", "CODIGOPROCED, DESCRPROCED, DETALHPROCED",
                                {procedimento, textoDoProcedimento, ""}),
                   {neKeyViolation, neObjectExists});
    dm.IncProgresso("Inserindo eventos de antecipação de férias na tabela EVENTO...");
    for (const Evento& evento : eventos) {
      // Asked again for each pay item, after the previous one was inserted, because that row has
      // just taken up a code. Asking for all the codes beforehand could yield the same one
      // repeatedly.
      const auto codigo = nDMSQLDataSet.PegarCodigoVago("EVENTO", "CODIGOEVENTO", "CODIGOEVENTO < 5000");
      // The eleven values fill the placeholders by position, so a column that moves in the
      // statement must move here too. For the first row 1099 lands in CODIGOEVENTOESOCIAL, 13 in
      // INCIDESOCIALIRRF and 0 in TIPOALTERACAOESOCIAL.
      dm.ExecutarSQL(FormatSQL(insert, codigo, 1900y / 1 / 1, evento.descricao, procedimento, evento.estrutura,
                               evento.tipo, evento.campoRescisao, evento.homolognet, evento.naturezaESocial,
                               evento.incidenciaIRRF, evento.alteracaoESocial),
                     {neKeyViolation, neObjectExists});
    }
  });
}

void CriarTabelaVinculosAntecipacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela EVENTOANTECIPFERIAS...");
  // With both pay items in the key, an advance can cover many pay items and a pay item can be
  // covered by more than one advance.
  CriarTabela(dm, "EVENTOANTECIPFERIAS", "CODIGOEVENTOANTECIP, CODIGOEVENTO, DATAINICIAL",
              {
                  {"CODIGOEVENTOANTECIP", Smallint, NotNull},
                  {"CODIGOEVENTO", Smallint, NotNull},
                  {"DATAINICIAL", Date, NotNull},
                  {"TIPOEVENTO", Smallint, NotNull},
              });
  dm.IncProgresso("Criando constraint FKEVENTOANTECIPFERIASCODANTECI na tabela EVENTOANTECIPFERIAS...");
  // The referenced column is named because it differs from the local one: CODIGOEVENTOANTECIP
  // holds a CODIGOEVENTO. Deleting either pay item of a link deletes the link.
  dm.CriarCONSTRAINTS("EVENTOANTECIPFERIAS", "FKEVENTOANTECIPFERIASCODANTECI", "CODIGOEVENTOANTECIP", "EVENTO",
                      "CODIGOEVENTO", {.onDelete = Cascade, .onUpdate = Restrict});
  dm.IncProgresso("Criando constraint FKEVENTOANTECIPFERIASCODEVENTO na tabela EVENTOANTECIPFERIAS...");
  CriarChaveEstrangeira(dm, "EVENTOANTECIPFERIAS", "FKEVENTOANTECIPFERIASCODEVENTO", "CODIGOEVENTO", "EVENTO",
                        {.onDelete = Cascade, .onUpdate = Restrict});
}

void VincularEventosAntecipacao(TnDMConvBase& dm) {
  // An advance covers the pay items whose structure begins with one of the prefixes, and that are of one of the kinds.
  struct Antecipacao {
    std::string_view estrutura;
    // Goes into EVENTOANTECIPFERIAS.TIPOEVENTO and numbers the advances from 1 to 10. EVENTO has a
    // column of the same name with another meaning, the kind that `tipos` filters.
    int tipoVinculo;
    std::vector<std::string_view> prefixos;
    std::string_view tipos = "1, 2, 3";
  };
  const Antecipacao antecipacoes[]{
      {"03.07.01.01",
       1,
       {"03.01.01", "03.01.02", "03.01.07", "03.01.08", "03.01.09", "03.01.11", "03.01.13", "03.01.51"}},
      {"03.07.01.02", 2, {"03.01.50"}},
      {"03.07.01.03", 3, {"03.01.16.01"}, "2"},
      {"03.07.02.01",
       4,
       {"03.02.01", "03.02.02", "03.02.07", "03.02.08", "03.02.09", "03.02.11", "03.02.13", "03.02.51"}},
      {"03.07.02.02", 5, {"03.02.50"}},
      {"03.08.01", 6, {"98.02.03"}},
      {"03.08.02", 7, {"98.03.02"}},
      {"03.08.03", 8, {"97.02.02"}},
      {"03.08.04", 9, {"97.09.04", "97.09.05", "97.09.06"}},
      {"03.08.05", 10, {"97.01.06", "97.01.07", "97.01.08", "97.01.09", "97.01.10", "97.06.02"}, "3"},
  };

  dm.Reconectar(10, false);
  // A single link is enough to skip the step, so a later run doesn't bring back links that were
  // removed in the meantime.
  if (nDMSQLDataSet.PegarTemRegistro("EVENTOANTECIPFERIAS", "CODIGOEVENTO")) return;
  dm.IncProgresso("Relacionando eventos na tabela EVENTOANTECIPFERIAS...");
  EmTransacao(dm, [&] {
    for (const auto& [estrutura, tipoVinculo, prefixos, tipos] : antecipacoes) {
      std::vector<std::string> condicoes;
      // The doubled percent sign leaves one in the pattern: 03.02.50 becomes '03.02.50%', which
      // matches that structure and whatever lies below it.
      for (std::string_view prefixo : prefixos)
        condicoes.push_back(FormatSQL("CODIGOESTRUT LIKE %s", Format("%s%%", prefixo)));
      // The parentheses matter, as AND binds tighter than OR: without them the kinds would
      // restrict only the last prefix. Expressao lets the condition enter FormatSQL as SQL instead
      // of as a quoted text.
      const Expressao cobertos{Format("(%s) AND TIPOEVENTO IN (%s)", Join(condicoes, " OR "), tipos)};

      // The advance's code is read back by its structure. If no pay item has that structure, the
      // loop doesn't run and the advance gets no links.
      for (const Registro& evento :
           ExecutarSQL(FormatSQL("SELECT CODIGOEVENTO FROM EVENTO WHERE CODIGOESTRUT = %s", estrutura))) {
        dm.ExecutarSQL(
            FormatSQL("INSERT INTO EVENTOANTECIPFERIAS (CODIGOEVENTOANTECIP, CODIGOEVENTO, DATAINICIAL, TIPOEVENTO) "
                      "SELECT %s, CODIGOEVENTO, %s, %s FROM EVENTO WHERE %s",
                      evento["CODIGOEVENTO"], 1900y / 1 / 1, tipoVinculo, cobertos),
            {neKeyViolation, neObjectExists});
      }
    }
  });
}
