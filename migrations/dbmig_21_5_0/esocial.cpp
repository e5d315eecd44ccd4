#include "host/esocial.h"

#include "frame/leiaute_esocial.h"
#include "host/named_rows.h"
#include "host/notices.h"
#include "passos.h"

void InserirFaseamentoSST(TnDMConvBase& dm) {
  struct Fase {
    int faseamento;
    TDate data;
  };
  constexpr Fase fases[]{
      {1, 2020y / 6 / 8},  {2, 2020y / 9 / 8},  {5, 2020y / 9 / 8},  {3, 2021y / 1 / 10}, {8, 2021y / 1 / 10},
      {9, 2021y / 1 / 10}, {4, 2021y / 7 / 11}, {6, 2021y / 7 / 11}, {7, 2021y / 7 / 11},
  };

  if (nDMSQLDataSet.PegarTemRegistro("ESOCIALFASEAMENTO", "TIPOAMBIENTE", "TIPOAMBIENTE = 2 AND TIPOEVENTO = 4"))
    return;
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo registros na Tabela ESOCIALFASEAMENTO...");
    for (const auto& [faseamento, data] : fases) {
      const int codigo = TneSocialFaseamentoEnum::EnumToValue(TneSocialFaseamento{faseamento});
      dm.ExecutarSQL(MontarInsert("ESOCIALFASEAMENTO", "TIPOAMBIENTE, CODIGOFASEAMENTO, TIPOEVENTO, DATAENVIO, DATA",
                                  {2, codigo, 4, data, data}));
    }
  });
}

void CriarTabelaDadosS2210(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela ESOCIALDADOSS2210...");
  CriarTabela(dm, "ESOCIALDADOSS2210",
              "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOFUNCCONTR, SEQ, DATACAT, NUMEROACIDENTE, TIPOCAT",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
                  {"CODIGOFUNCCONTR", Integer, NotNull},
                  {"SEQ", Smallint, NotNull},
                  {"DATACAT", Date, NotNull},
                  {"NUMEROACIDENTE", Integer, NotNull},
                  {"TIPOCAT", Smallint, NotNull},
              });
  dm.IncProgresso("Criando constraint FKESOCIALDADOSS2210TRANSACAO na tabela ESOCIALDADOSS2210...");
  CriarChaveEstrangeira(dm, "ESOCIALDADOSS2210", "FKESOCIALDADOSS2210TRANSACAO",
                        "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO", "ESOCIALTRANSACAO",
                        {.onDelete = Cascade, .onUpdate = Restrict});
}

void AtivarTabelaDadosS2210(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Atualizando evento S-2210 na tabela ESOCIALPRECED...");
    const std::string sim = TnNaoSimEnum::ValorParaSQL(TnNaoSim::Sim, TnTypeInfo::Codigo);
    const std::string doS2210 =
        Format("ESCRITURACAO = %s AND EVENTO = %s", sim,
               TnEsocialEventoEnum::ValorParaSQL(TneSocialEvento::S2210, TnTypeInfo::Descricao));
    for (const Registro& antes :
         ExecutarSQL(Format("SELECT UTILIZANOVAESTRUTURADADOS FROM ESOCIALPRECED WHERE %s AND "
                            "(UTILIZANOVAESTRUTURADADOS IS NULL OR UTILIZANOVAESTRUTURADADOS <> %s)",
                            doS2210, FormatSQL("%s", sim)))) {
      const Variant& valor = antes["UTILIZANOVAESTRUTURADADOS"];
      Avisar(
          Format("ESOCIALPRECED: o evento S-2210 passou a usar a sua própria tabela, ESOCIALDADOSS2210 "
                 "(UTILIZANOVAESTRUTURADADOS era %s e passou a ser %s).",
                 valor.IsNull() ? std::string("vazio") : valor.AsString(), sim));
    }
    dm.ExecutarSQL(Format("UPDATE ESOCIALPRECED SET UTILIZANOVAESTRUTURADADOS = %s WHERE %s", sim, doS2210),
                   {neKeyViolation});
    dm.IncProgresso("Removendo evento S-2210 na tabela ESOCIALDADOS...");
    // The event's own table holds only which accident report a transaction carries, and nothing says which report
    // the generic data meant: it goes without passing there, and the user is told whose it was.
    constexpr std::string_view doEvento =
        "FROM ESOCIALDADOS WHERE EXISTS (SELECT 1 FROM ESOCIALTRANSACAO EST WHERE EST.EVENTO = 'S-2210' "
        "AND EST.CODIGOEMPRESA = ESOCIALDADOS.CODIGOEMPRESA "
        "AND EST.CODIGOESOCIALTRANSACAO = ESOCIALDADOS.CODIGOESOCIALTRANSACAO)";
    const Nomeados transacoes =
        NomearLinhas(Format("SELECT DISTINCT CODIGOEMPRESA, CODIGOESOCIALTRANSACAO %s ORDER BY 1, 2", doEvento));
    if (!transacoes.Vazio()) {
      Avisar(
          Format("ESOCIALDADOS: os %s dado(s) genérico(s) de %d transação(ões) do evento S-2210 foram excluídos sem "
                 "passar para a tabela ESOCIALDADOSS2210, que guarda só a CAT de cada transação "
                 "(CODIGOEMPRESA, CODIGOESOCIALTRANSACAO: %s).",
                 ExecutarSQL(Format("SELECT COUNT(*) AS QUANTOS %s", doEvento)).First()["QUANTOS"],
                 transacoes.Quantidade(), transacoes.Texto()));
    }
    dm.ExecutarSQL(Format("DELETE %s", doEvento), {neKeyViolation});
  });
}

void CriarCampoExecutouUtilitarioJornada(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando o campo EXECUTOUUTILITARIOJORNADA na tabela FUNCESCALA...");
  dm.CriarCampo("FUNCESCALA", "EXECUTOUUTILITARIOJORNADA", Char(1), {.position = 12});
}

// The layout starts on the same day for every company: a date that the user gave goes, and they are told which it was.
void AtualizarInicioLeiauteSimplificado(TnDMConvBase& dm) { DatarInicioLeiauteSimplificado(dm, 2021y / 5 / 17); }

void MarcarJornadasDescritas(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Executou Utilitário Jornada na tabela FUNCESCALA...");
  // On Oracle '' is null, and nothing differs from it: a pattern finds the descriptions that are not empty.
  ExecutarEmTransacao(
      dm,
      "UPDATE FUNCESCALA SET EXECUTOUUTILITARIOJORNADA = '1' WHERE EXISTS (SELECT 1 FROM FUNCESCALA FE1 "
      "WHERE FE1.CODIGOEMPRESA = FUNCESCALA.CODIGOEMPRESA AND FE1.CODIGOFUNCCONTR = FUNCESCALA.CODIGOFUNCCONTR "
      "AND COALESCE(FE1.EXECUTOUUTILITARIOJORNADA, '0') = '0' AND FE1.TIPOJORNADA = 9 "
      "AND REPLACE(FE1.DESCRTIPOJORNADA, ' ', '') LIKE '_%')");
}

// A start or an end that the customer made a text, written 12/05/2021, Firebird would compare as the 5th of
// December, and a moment of the 9th at 18:00 is not the 9th: the delay would leave a reason ending before it starts,
// or keep an end that it moves.
void RecusarVigenciasMotivosQueAComparacaoNaoLe(TnDMConvBase& dm) {
  for (const auto& [tabela, codigo] : {std::pair{"ESOCIALMOTIVODESLIG", "CODIGOMOTIVODESLIG"},
                                       std::pair{"ESOCIALMOTIVOAFASTAMENTO", "CODIGOMOTIVOAFASTAMENTO"}}) {
    for (const char* campo : {"DATAINICIO", "DATATERMINO"}) {
      if (dm.TabelaCampoExiste(tabela, campo))
        RecusarDiasQueAComparacaoNaoLe(dm, tabela, campo, codigo, "adiar o início do leiaute simplificado");
    }
  }
}

// The simplified layout started a week later than announced.
void AdiarVigenciaMotivos(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Data de Início/Término nas Tabelas do eSocial...");
  constexpr TDate anunciado = 2021y / 5 / 10;
  constexpr TDate adiado = 2021y / 5 / 17;
  // A reason that ends before the new start would end before it starts: it keeps its dates, and the user is told.
  const std::string terminaAntes =
      FormatSQL("DATAINICIO = %s AND DATATERMINO IS NOT NULL AND DATATERMINO < %s", anunciado, adiado);
  for (const auto& [tabela, codigo] : {std::pair{"ESOCIALMOTIVODESLIG", "CODIGOMOTIVODESLIG"},
                                       std::pair{"ESOCIALMOTIVOAFASTAMENTO", "CODIGOMOTIVOAFASTAMENTO"}}) {
    Nomeados mantidos;
    for (const Registro& motivo :
         ExecutarSQL(Format("SELECT %s, DATATERMINO FROM %s WHERE %s ORDER BY %0:s", codigo, tabela, terminaAntes))) {
      mantidos.Incluir(Format("%s (termina em %s)", motivo[codigo], motivo["DATATERMINO"]));
    }
    if (mantidos.Vazio()) continue;
    Avisar(
        Format("%s: o leiaute simplificado do eSocial passou a começar em 17/05/2021, e %d motivo(s) com início em "
               "10/05/2021 que terminam antes disso mantiveram as suas datas (%s: %s).",
               tabela, mantidos.Quantidade(), codigo, mantidos.Texto()));
  }
  EmTransacao(dm, [&] {
    for (const char* tabela : {"ESOCIALMOTIVODESLIG", "ESOCIALMOTIVOAFASTAMENTO"}) {
      dm.ExecutarSQL(
          FormatSQL("UPDATE %s SET DATAINICIO = %s WHERE DATAINICIO = %s", Expressao{tabela}, adiado, anunciado) +
          " AND NOT (" + terminaAntes + ")");
      dm.ExecutarSQL(FormatSQL("UPDATE %s SET DATATERMINO = %s WHERE DATATERMINO = %s", Expressao{tabela},
                               2021y / 5 / 16, 2021y / 5 / 9));
    }
  });
}

void ReabrirNaturezasRubrica(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Data final da validade na Tabela ESOCIALEVENTO...");
  // They are valid again: a nature that the customer ended is told with the end that it loses.
  EmTransacao(dm, [&] {
    DatarRegistros(dm, NaturezasDeRubrica("CODIGOEVENTOESOCIAL IN (9209, 9210)"),
                   {.end = SemDataFinal, .later = Prolongamento::Avisado});
  });
}
