#include "host/named_rows.h"
#include "host/new_codes.h"
#include "host/notices.h"
#include "passos.h"

namespace {

constexpr std::string_view semCalculo =
    "not exists(select 1 from CALCULOEVENTO "
    "where CALCULOEVENTO.CodigoEmpresa = FERIASEVDCTO.CodigoEmpresa "
    "and CALCULOEVENTO.CodigoPerCalculo = FERIASEVDCTO.CodigoPerCalculo "
    "and CALCULOEVENTO.CodigoFuncContr = FERIASEVDCTO.CodigoFuncContr "
    "and CALCULOEVENTO.CodigoEvento = FERIASEVDCTO.CodigoEvento)";

// Told before they go: a run cut short after the delete would find nothing left to tell.
void AvisarDescontosSemCalculo() {
  Nomeados descontos;
  for (const Registro& desconto :
       ExecutarSQL(Format("select CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, DATAINICIALFERIAS, "
                          "SEQRECIBOFERIAS, CODIGOEVENTO, SEQ, VALOREVENTO from FERIASEVDCTO where %s "
                          "order by CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, DATAINICIALFERIAS, "
                          "SEQRECIBOFERIAS, CODIGOEVENTO, SEQ",
                          semCalculo))) {
    descontos.Incluir(
        Format("empresa %s, período de cálculo %s, contrato %s, férias de %s recibo %s, evento %s "
               "seq %s, valor %s",
               desconto["CODIGOEMPRESA"], desconto["CODIGOPERCALCULO"], desconto["CODIGOFUNCCONTR"],
               desconto["DATAINICIALFERIAS"], desconto["SEQRECIBOFERIAS"], desconto["CODIGOEVENTO"], desconto["SEQ"],
               desconto["VALOREVENTO"]));
  }
  if (descontos.Vazio()) return;
  Avisar(
      Format("FERIASEVDCTO: %d desconto(s) de recibo de férias foram excluídos, com os seus valores, porque o evento "
             "não tem cálculo no período (CALCULOEVENTO): %s.",
             descontos.Quantidade(), descontos.Texto("; ")));
}

constexpr std::string_view chaveDoRecibo =
    "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAINICIALFERIAS, SEQRECIBOFERIAS";

}  // namespace

// The new foreign key takes no discount of a vacation receipt that the database no longer has, and the server would
// refuse it without saying which: they are named before anything of the release is written. Those that go for want of
// a calculation do not count.
void RecusarDescontosSemRecibo() {
  Nomeados descontos;
  for (const Registro& desconto :
       ExecutarSQL(Format("select distinct %0:s from FERIASEVDCTO where not exists(select 1 from RECIBOFERIAS R "
                          "where R.CODIGOEMPRESA = FERIASEVDCTO.CODIGOEMPRESA "
                          "and R.CODIGOFUNCCONTR = FERIASEVDCTO.CODIGOFUNCCONTR "
                          "and R.DATAINICIAL = FERIASEVDCTO.DATAINICIAL "
                          "and R.DATAINICIALFERIAS = FERIASEVDCTO.DATAINICIALFERIAS "
                          "and R.SEQRECIBOFERIAS = FERIASEVDCTO.SEQRECIBOFERIAS) and not (%1:s) order by %0:s",
                          chaveDoRecibo, semCalculo))) {
    if (!descontos.Nomeia()) {
      descontos.Contar();
      continue;
    }
    descontos.Incluir(ValoresDaLinha(desconto));
  }
  if (descontos.Vazio()) return;
  throw Exception(
      Format("FERIASEVDCTO: há descontos de %d recibo(s) de férias que não existem mais em RECIBOFERIAS (%s: %s). "
             "Exclua esses descontos ou refaça os seus recibos de férias e converta novamente.",
             descontos.Quantidade(), chaveDoRecibo, descontos.Texto()));
}

// A period's calculation is numbered from its latest pay day, which on PostgreSQL the customer may have made endless
// ('infinity' or '-infinity'): no number comes of it, and the periods are named before anything of the release is
// written.
void RecusarPagamentosForaDoCalendario() {
  if (PegarTipoCon() != TTipoCon::PostgreSQL) return;
  const Nomeados periodos = NomearLinhas(
      FormatSQL("select distinct FPC.CODIGOEMPRESA, FPC.CODIGOPERCALCULO, FPC.CODIGOFUNCCONTR, FPC.DATAPGTOFOLHA "
                "from PERIODOCALCULO P join FUNCPERCALCULO FPC on FPC.CODIGOEMPRESA = P.CODIGOEMPRESA "
                "and FPC.CODIGOPERCALCULO = P.CODIGOPERCALCULO where P.COMPET >= %s "
                "and cast(FPC.DATAPGTOFOLHA as varchar(24)) in ('infinity', '-infinity') "
                "order by FPC.CODIGOEMPRESA, FPC.CODIGOPERCALCULO, FPC.CODIGOFUNCCONTR",
                2016y / 1 / 1));
  if (periodos.Vazio()) return;
  throw Exception(
      Format("FUNCPERCALCULO: %d colaborador(es) de períodos de cálculo têm em DATAPGTOFOLHA uma data fora do "
             "calendário (infinity ou -infinity), da qual esta atualização numera a sequência do cálculo "
             "(CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, DATAPGTOFOLHA): %s. Dê a esses colaboradores uma "
             "data de pagamento do calendário e converta novamente.",
             periodos.Quantidade(), periodos.Texto()));
}

namespace {

// The host counts days from 30 December 1899, and takes a missing date for that day.
std::int64_t NumeroDoDia(const Variant& data) {
  if (data.IsNull()) return 0;
  return (std::chrono::sys_days{data.AsDate()} - std::chrono::sys_days{1899y / 12 / 30}).count();
}

// In any case, and with or without its accents.
bool TemRegistroImportacao(std::string_view tabela, std::string_view codigo, std::string_view descricao) {
  return nDMSQLDataSet.PegarTemRegistro(
      tabela, codigo, Format("{REPLACE(REPLACE({UCASE(%s)},'Ç','C'),'Ã','A')} = 'IMPORTACAO'", descricao));
}

}  // namespace

void RenumerarSequenciaCalculo(TnDMConvBase& dm) {
  // All employees of a period get one number. Where their pay dates differ the latest decides, on every run alike.
  const std::string periodos = FormatSQL(
      "select P.CodigoEmpresa, P.CodigoPerCalculo, P.SEQ, max(FPC.DataPGTOFolha) as DataPGTOFolha "
      "from PeriodoCalculo P join FuncPerCalculo FPC "
      "on FPC.CodigoEmpresa = P.CodigoEmpresa and FPC.CodigoPerCalculo = P.CodigoPerCalculo where P.Compet >= %s "
      "group by P.CodigoEmpresa, P.CodigoPerCalculo, P.SEQ order by P.CodigoEmpresa, P.CodigoPerCalculo",
      2016y / 1 / 1);

  dm.Reconectar(10, false);
  dm.IncProgresso("Mudar Tipo de Dados FUNCPERCALCULO.SEQCALCULO");
  dm.MudarTipoCampo("FUNCPERCALCULO", "SEQCALCULO", Bigint);
  dm.Reconectar(10, false);
  dm.IncProgresso("Ajustando SEQ do Cálculo...");
  EmTransacao(dm, [&] {
    // A period whose employees were paid on different days, or only some of them on any, takes the number of the
    // latest for all: those are told.
    Nomeados misturados;
    for (
        const Registro& periodo : ExecutarSQL(FormatSQL(
            "select P.CodigoEmpresa, P.CodigoPerCalculo from PeriodoCalculo P join FuncPerCalculo FPC "
            "on FPC.CodigoEmpresa = P.CodigoEmpresa and FPC.CodigoPerCalculo = P.CodigoPerCalculo where P.Compet >= %s "
            "group by P.CodigoEmpresa, P.CodigoPerCalculo having count(distinct FPC.DataPGTOFolha) > 1 "
            "or (count(FPC.DataPGTOFolha) > 0 and count(FPC.DataPGTOFolha) < count(*)) "
            "order by P.CodigoEmpresa, P.CodigoPerCalculo",
            2016y / 1 / 1))) {
      misturados.Incluir(
          Format("(%s, %s)", periodo["CodigoEmpresa"].AsString(), periodo["CodigoPerCalculo"].AsString()));
    }
    // The host sends a batch 500 statements at a time: sent as each 500 are ready, it holds no more than those.
    TConvBlockCommand lote;
    for (const Registro& periodo : ExecutarSQL(periodos)) {
      lote.AddCommand(
          FormatSQL("update FuncPerCalculo set SEQCalculo = %s where CodigoEmpresa = %s and CodigoPerCalculo = %s",
                    periodo["SEQ"].AsInteger() + NumeroDoDia(periodo["DataPGTOFolha"]), periodo["CodigoEmpresa"],
                    periodo["CodigoPerCalculo"]));
      lote.ExecutarSeTiver(500);
    }
    lote.ExecutarCommands();
    if (!misturados.Vazio()) {
      Avisar(
          Format("FUNCPERCALCULO: em %d período(s) de cálculo os colaboradores têm datas de pagamento diferentes; a "
                 "sequência do cálculo (SEQCALCULO) de todos segue a data mais recente (CODIGOEMPRESA, "
                 "CODIGOPERCALCULO): %s.",
                 misturados.Quantidade(), misturados.Texto()));
    }
  });
}

void RefazerChavesFeriasEvDcto(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Excluindo registros errôneos na tabela FERIASEVDCTO");
  AvisarDescontosSemCalculo();
  ExecutarEmTransacao(dm, Format("Delete from FERIASEVDCTO where %s", semCalculo));
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FKFERIASEVDCTORECIBOFERIAS");
  dm.DeletarCONSTRAINTS("FERIASEVDCTO", "FKFERIASEVDCTOCALCULOEVENTO");
  dm.DeletarCONSTRAINTS("FERIASEVDCTO", "FKFERIASEVDCTOFERIASEVENTO");
  AvisarExclusaoCampo(dm, "FERIASEVDCTO", "COMPLEMENTAR");
  dm.DeletarCampo("FERIASEVDCTO", "COMPLEMENTAR");
  CriarChaveEstrangeira(dm, "FERIASEVDCTO", "FKFERIASEVDCTORECIBOFERIAS",
                        "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAINICIALFERIAS, SEQRECIBOFERIAS",
                        "RECIBOFERIAS", {.onDelete = Cascade});
  CriarChaveEstrangeira(dm, "FERIASEVDCTO", "FKFERIASEVDCTOCALCULOEVENTO",
                        "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, CODIGOEVENTO", "CALCULOEVENTO",
                        {.onDelete = Cascade});
}

void InserirCargoImportacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Tabela de Cargos...");
  if (TemRegistroImportacao("CARGO", "CODIGOCARGO", "DESCRCARGO")) return;
  ConferirCodigosSeguintes(dm, "CARGO", "CODIGOCARGO", 1, "cargo(s)");
  EmTransacao(dm, [&] {
    if (!nDMSQLDataSet.PegarTemRegistro("CBO", "CBO", "CBO = '999999'")) {
      dm.ExecutarSQL(MontarInsert("CBO", "CBO, DESCRCBO, BASECALCCOTAAPR", {"999999", "IMPORTAÇÃO", 1}),
                     {neKeyViolation});
    }
    const auto codigo = nDMSQLDataSet.PegarProximoCodigo("CARGO", "CODIGOCARGO");
    dm.ExecutarSQL(MontarInsert("CARGO", "CODIGOCARGO, DATAINICIAL, CBO, DESCRCARGO",
                                {codigo, 1900y / 1 / 1, 999999, "IMPORTAÇÃO"}),
                   {neKeyViolation});
  });
}

void InserirEscalaImportacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Tabela de Escalas...");
  if (TemRegistroImportacao("ESCALA", "CODIGOESCALA", "DESCRESCALA")) return;
  ConferirCodigosSeguintes(dm, "ESCALA", "CODIGOESCALA", 1, "escala(s)");
  EmTransacao(dm, [&] {
    const auto codigo = nDMSQLDataSet.PegarProximoCodigo("ESCALA", "CODIGOESCALA");
    dm.ExecutarSQL(MontarInsert("ESCALA",
                                "CODIGOESCALA, TURNO, CARGAHORDIARIA, CARGAHORSEMANAL, CARGAHORMENSAL, TABELAFERIADO, "
                                "HORARIOVARIAVEL, DESCRESCALA",
                                {codigo, 1, 440, 2640, 13200, 1, 2, "IMPORTAÇÃO"}),
                   {neKeyViolation});
  });
}
