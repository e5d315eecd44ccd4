/*
 * Brings the eSocial code tables to the simplified layout and adds three columns to related
 * tables. Withdrawn reasons and pay natures aren't deleted but given an end date through
 * DatarRegistros; new codes are inserted, and texts are replaced through
 * AtualizarTextosDosCodigos. The only deletion is of two examination procedures, and it spares
 * those still in use. The functions work on separate tables and are tied only by the changeover
 * day, which ends the old reasons and starts the new layout the day after.
 */
#include "frame/leiaute_esocial.h"
#include "host/code_lists.h"
#include "host/notices.h"
#include "host/safety.h"
#include "passos.h"

namespace {

// The day before the start that AtualizarInicioLeiauteSimplificado sets, 19 July 2021: if one
// changes, the other has to follow, or the old reasons and the new layout would overlap or leave a
// gap.
constexpr TDate ultimoDiaLeiauteAntigo = 2021y / 7 / 18;

}  // namespace

void CriarCampoDCTFWebAmbienteDistinto(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo TRANSDCTFWEB na Tabela FILPROCAMBIENTEDISTINTO...");
  // Existing rows get '0' so that the column can be mandatory; the fill touches only nulls.
  dm.CriarCampo("FILPROCAMBIENTEDISTINTO", "TRANSDCTFWEB", Char(1),
                {.position = 10,
                 .notNull = true,
                 .fill = "UPDATE FILPROCAMBIENTEDISTINTO SET TRANSDCTFWEB = '0' WHERE TRANSDCTFWEB IS NULL"});
}

void CriarCampoDCTFWebS1299(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo TRANSDCTFWEB na Tabela ESOCIALDADOSS1299...");
  dm.CriarCampo("ESOCIALDADOSS1299", "TRANSDCTFWEB", Char(1),
                {.position = 5,
                 .notNull = true,
                 .fill = "UPDATE ESOCIALDADOSS1299 SET TRANSDCTFWEB = '0' WHERE TRANSDCTFWEB IS NULL"});
}

void EncerrarMotivosAfastamento(TnDMConvBase& dm) {
  // These are members of the enumeration; ValorParaSQL turns them into the codes that the IN list
  // compares.
  const std::vector motivos{TneSocialAfastamento{6}, TneSocialAfastamento{20}, TneSocialAfastamento{27},
                            TneSocialAfastamento{29}};

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Data do Término dos Motivos de Afastamento...");
  EmTransacao(dm, [&] {
    DatarRegistros(dm,
                   MotivosDeAfastamento("CODIGOMOTIVOAFASTAMENTO IN " +
                                        TnEsocialAfastamentoEnum::ValorParaSQL(motivos, TnTypeInfo::Codigo)),
                   {.end = ultimoDiaLeiauteAntigo});
  });
}

// Inserts one procedure, replaces up to five descriptions and removes up to two procedures, in one
// transaction. The numbers are ordinals of the enumeration, except 885 and 1106, which are
// compared directly with the codes stored in the table.
void AtualizarProcedimentosDiagnosticos(TnDMConvBase& dm) {
  using Lista = TnProcedimentosDiagnosticosEnum;
  const auto gravar = [&](std::string_view sql, int ordinal) {
    const TnProcedimentosDiagnosticos membro{ordinal};
    // An ordinal that the enumeration lacks is skipped, with no insert and no error.
    if (!Lista::Contains(membro)) return;
    dm.ExecutarSQL(Format(sql, Lista::ValorParaSQL(membro, TnTypeInfo::Codigo),
                          Lista::ValorParaSQL(membro, TnTypeInfo::Descricao), ValorParaSQL(2021y / 1 / 1)),
                   {neKeyViolation});
  };

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo Registro na Tabela PROCEDIMENTOSDIAGNOSTICOS...");
    gravar(
        "INSERT INTO PROCEDIMENTOSDIAGNOSTICOS (CODIGOPROCEDIMENTOSDIAG, DESCRICAOPROCEDIMENTOSDIAG, DATAINICIAL) "
        "VALUES (%s, %s, %s)",
        1426);
    dm.IncProgresso("Alterando Descrição na Tabela PROCEDIMENTOSDIAGNOSTICOS...");
    // The texts of the eSocial's table 27 go over the customer's, and are told.
    std::vector<std::string> textos;
    std::vector<int> codigos;
    for (int ordinal : {528, 529, 534, 643, 1093}) {
      const TnProcedimentosDiagnosticos membro{ordinal};
      if (!Lista::Contains(membro)) continue;
      codigos.push_back(Lista::EnumToValue(membro));
      textos.push_back(Lista::EnumToName(membro));
    }
    std::vector<TextoDoCodigo> descricoes;
    // Built only after textos is complete: growing the vector can move its strings, which would
    // break an entry that merely refers to one.
    for (std::size_t i = 0; i < codigos.size(); ++i) descricoes.push_back({codigos[i], textos[i]});
    AtualizarTextosDosCodigos(
        dm, {"PROCEDIMENTOSDIAGNOSTICOS", "CODIGOPROCEDIMENTOSDIAG", "DESCRICAOPROCEDIMENTOSDIAG"}, descricoes);
    dm.IncProgresso("Excluindo Registros da Tabela PROCEDIMENTOSDIAGNOSTICOS...");
    // A withdrawn procedure stays for as long as an employee's examination names it.
    for (const Registro& usado :
         ExecutarSQL("SELECT E.CODIGOPROCEDIMENTOSDIAG, COUNT(*) AS EXAMES FROM FUNCEXAMEMEDCOMPLEM E "
                     "WHERE E.CODIGOPROCEDIMENTOSDIAG IN (885, 1106) GROUP BY E.CODIGOPROCEDIMENTOSDIAG "
                     "ORDER BY E.CODIGOPROCEDIMENTOSDIAG")) {
      Avisar(
          Format("PROCEDIMENTOSDIAGNOSTICOS: o procedimento %s, retirado da tabela 27 do eSocial, foi mantido porque "
                 "%s exame(s) complementar(es) de funcionários (FUNCEXAMEMEDCOMPLEM) o usam; troque-o nesses exames.",
                 usado["CODIGOPROCEDIMENTOSDIAG"], usado["EXAMES"]));
    }
    // Used by both the listing and the delete, so they pick the same rows. If an examination names
    // 885 and none names 1106, then 885 has been reported above as kept, and only 1106 is listed
    // and deleted.
    constexpr std::string_view semExame =
        "WHERE CODIGOPROCEDIMENTOSDIAG IN (885, 1106) AND NOT EXISTS (SELECT 1 FROM FUNCEXAMEMEDCOMPLEM E "
        "WHERE E.CODIGOPROCEDIMENTOSDIAG = PROCEDIMENTOSDIAGNOSTICOS.CODIGOPROCEDIMENTOSDIAG)";
    std::vector<std::string> excluidos;
    for (const Registro& procedimento : ExecutarSQL(
             Format("SELECT CODIGOPROCEDIMENTOSDIAG FROM PROCEDIMENTOSDIAGNOSTICOS %s ORDER BY CODIGOPROCEDIMENTOSDIAG",
                    semExame)))
      excluidos.push_back(procedimento["CODIGOPROCEDIMENTOSDIAG"].AsString());
    if (!excluidos.empty()) {
      Avisar(
          Format("PROCEDIMENTOSDIAGNOSTICOS: %d procedimento(s) retirado(s) da tabela 27 do eSocial, que nenhum "
                 "exame usa, excluído(s) (CODIGOPROCEDIMENTOSDIAG: %s).",
                 excluidos.size(), Join(excluidos, ", ")));
    }
    dm.ExecutarSQL(Format("DELETE FROM PROCEDIMENTOSDIAGNOSTICOS %s", semExame), {neKeyViolation});
  });
}

// The simplified layout was put off to one day for every company: the date that a row held, the start announced before
// or one that the user gave, goes, and the user is told which it was.
void AtualizarInicioLeiauteSimplificado(TnDMConvBase& dm) {
  DatarInicioLeiauteSimplificado(dm, 2021y / 7 / 19, {neKeyViolation});
}

void AtualizarNaturezasRubrica(TnDMConvBase& dm) {
  // anunciado is only the word for the progress line; the column that is written comes from the
  // ListaDeCodigos passed to renomear.
  struct Natureza {
    std::string_view codigo;
    std::string_view texto;
    std::string_view anunciado;
  };
  constexpr Natureza renomeadas[]{
      {"1619", "Ajuda compensatória - Programa Emergencial de Manutenção do Emprego e da Renda", "Natureza"},
      {"6119", "Indenização rescisória - Programa Emergencial de Manutenção do Emprego e da Renda", "Natureza"},
      {"1810", "Auxílio-transporte ou vale-transporte", "Descrição"},
  };
  // The start date is fixed at 1 January 2014 for each nature inserted.
  const auto inserir = [&](int codigo, std::string_view natureza, std::string_view descricao) {
    dm.ExecutarSQL(MontarInsert("ESOCIALEVENTO", "CODIGOEVENTOESOCIAL, NATUREZA, DESCRICAO, DATAINICIAL",
                                {codigo, natureza, descricao, 2014y / 1 / 1}),
                   {neKeyViolation});
  };
  // codigos goes into the IN list as it stands, so the caller has to put each code in quotes. Only
  // the end date is given to DatarRegistros.
  const auto encerrar = [&](const char* codigos, TDate data) {
    dm.IncProgresso("Alterando Data Final na Tabela ESOCIALEVENTO...");
    DatarRegistros(dm, NaturezasDeRubrica(Format("CODIGOEVENTOESOCIAL IN (%s)", codigos)), {.end = data});
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando Registros na Tabela ESOCIALEVENTO...");
  EmTransacao(dm, [&] {
    inserir(
        1901, "Juros e/ou atualização monetária",
        "Juros e/ou atualização monetária devidos pelo atraso no pagamento de valores por exercício de emprego, cargo ou função");
    inserir(
        2903, "Vestuário e equipamentos",
        "Valor correspondente a vestuários, equipamentos e outros acessórios quando esses se constituírem em salário utilidade");
    // The natures of the eSocial's table 3 go over the customer's texts, and are told.
    const auto renomear = [&](const ListaDeCodigos& lista, const Natureza& natureza) {
      const TextoDoCodigo texto[]{{natureza.codigo, natureza.texto}};
      AtualizarTextosDosCodigos(dm, lista, texto);
    };
    for (const Natureza& natureza : renomeadas) {
      dm.IncProgresso(Format("Alterando %s na Tabela ESOCIALEVENTO...", natureza.anunciado));
      renomear({"ESOCIALEVENTO", "CODIGOEVENTOESOCIAL", "NATUREZA"}, natureza);
    }
    // The natures end on different days, hence two calls: 1801 and 9220 on 30 June 2021, the other
    // three on 31 July 2021.
    encerrar("'1801', '9220'", 2021y / 6 / 30);
    encerrar("'2902', '2920', '9290'", 2021y / 7 / 31);
    // The same three texts go to ESOCIALEVENTODOMESTMEI, which has its own code and text columns;
    // it gets no inserts and no end dates here.
    for (const Natureza& natureza : renomeadas) {
      dm.IncProgresso(Format("Alterando %s na Tabela ESOCIALEVENTODOMESTMEI...", natureza.anunciado));
      renomear({"ESOCIALEVENTODOMESTMEI", "CODIGOEVENTOESOCIALDOMESTMEI", "DESCRICAODOMESTMEI"}, natureza);
    }
  });
}

void EncerrarMotivosDesligamento(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando Data de Término da Tabela ESOCIALMOTIVODESLIG ...");
  EmTransacao(dm, [&] {
    // The table is described in place: its key, its start and end columns, and a condition that
    // limits the change to five reasons. Here the numbers are the stored codes themselves, unlike
    // the enumeration members in EncerrarMotivosAfastamento.
    DatarRegistros(dm,
                   {.table = "ESOCIALMOTIVODESLIG",
                    .key = {"CODIGOMOTIVODESLIG"},
                    .start = "DATAINICIO",
                    .end = "DATATERMINO",
                    .condition = "CODIGOMOTIVODESLIG IN (15, 18, 19, 20, 28)"},
                   {.end = ultimoDiaLeiauteAntigo});
  });
}

void CriarCampoDataEfeitoS2206(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo DATAEFEITO na tabela ESOCIALDADOSS2206...");
  // Nullable with no fill, so rows already stored have a null DATAEFEITO.
  dm.CriarCampo("ESOCIALDADOSS2206", "DATAEFEITO", Date, {.position = 7});
}
