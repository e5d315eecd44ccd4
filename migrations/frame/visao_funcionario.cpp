/*
 * Composes the SELECT behind the view FUNCIONARIO from two lists, the columns and the left joins,
 * which Select turns into text. Small helpers write the recurring joins, above all those that pick
 * the latest row of a dated history for each contract. The first edition spells out both lists in
 * full; each later one calls the edition before it and edits the copy it gets. An edit to an early
 * edition therefore reaches all those after it. Columns and joins are tied by alias alone, and
 * nothing here checks that they agree.
 */
#include "frame/visao_funcionario.h"

#include <algorithm>

namespace {

using Juncao = VisaoFuncionario::Juncao;

// A contract is identified by company and number together, so both are compared.
// MesmoContrato("FD") gives "FD.CODIGOEMPRESA = FC.CODIGOEMPRESA and FD.CODIGOFUNCCONTR =
// FC.CODIGOFUNCCONTR"; another `referencia` ties the alias to a source other than the contract's
// own table.
std::string MesmoContrato(std::string_view alias, std::string_view referencia = "FC") {
  return Format("%0:s.CODIGOEMPRESA = %1:s.CODIGOEMPRESA and %0:s.CODIGOFUNCCONTR = %1:s.CODIGOFUNCCONTR", alias,
                referencia);
}

/// One of a contract's dated histories.
struct Historico {
  std::string_view tabela;
  // Histories dated by another column name it, as FUNCLOCAL does with DATATRANSF. The name is used
  // both to find the maximum and to match it.
  std::string_view data = "DATAINICIAL";
};

/// The latest date of each contract's history, as a derived table.
Juncao UltimaData(Historico historico, std::string_view interno, const std::string& alias) {
  // Grouping by contract leaves at most one row for each, so this join never multiplies the view's
  // rows. The maximum keeps the name of the date column, because LinhaDaData compares the two
  // under that one name. `interno` lives only inside the parentheses, which is why two of these
  // tables can both use "M".
  return {Format("(select %1:s.CODIGOEMPRESA, %1:s.CODIGOFUNCCONTR, max(%1:s.%2:s) as %2:s from %0:s %1:s "
                 "group by %1:s.CODIGOEMPRESA, %1:s.CODIGOFUNCCONTR)",
                 historico.tabela, interno, historico.data),
          alias, MesmoContrato(alias)};
}

/// The history's row of the date that the derived table `ultimaData` found.
Juncao LinhaDaData(Historico historico, const std::string& alias, std::string_view ultimaData,
                   std::string_view referencia = "FC") {
  // Has to come after the UltimaData join whose alias it names. A contract without history finds
  // no date there, so this join matches nothing and its columns are null. Every row that shares
  // the latest date matches, so a history that allows several a day needs a further condition to
  // keep the contract on one row.
  return {std::string(historico.tabela), alias,
          MesmoContrato(alias, referencia) + Format(" and %0:s.%2:s = %1:s.%2:s", alias, ultimaData, historico.data)};
}

/// The history's latest row, found by a subquery.
Juncao UltimaLinha(Historico historico, const std::string& alias, std::string_view interno,
                   std::string_view referencia = "FC") {
  // HAVING without GROUP BY treats the contract's whole history as one group, so the subquery
  // yields a row only when its maximum equals the date of the row being tested. With rows of
  // January and June the maximum is June: the January row finds nothing and is left out, and the
  // June row joins. `referencia` says where the subquery takes the contract from: the contract's
  // table by default, or the tested row itself when its own alias is passed.
  return {std::string(historico.tabela), alias,
          Format("%0:s and exists (select max(%1:s.%2:s) from %3:s %1:s where %4:s having max(%1:s.%2:s) = %5:s.%2:s)",
                 MesmoContrato(alias), interno, historico.data, historico.tabela, MesmoContrato(interno, referencia),
                 alias)};
}

Juncao OrgaoEmissor(const std::string& alias, std::string_view campo) {
  // ORGAOEMISSOR is joined once for each document, so each join needs an alias of its own. `campo`
  // is the person's column that holds the code, such as CODIGOORGAOEMISSORRG for OERG.
  return {"ORGAOEMISSOR", alias, Format("FP.%s = %s.CODIGOORGAOEMISSOR", campo, alias)};
}

Juncao Genitor(const std::string& alias, int sexo) {
  // PAI is joined with 1 and MAE with 2. The view counts on at most one such dependent for each
  // contract, since a second match would repeat the contract's row.
  return {"DEPENDENTE", alias,
          MesmoContrato(alias) + Format(" and %0:s.PARENTESCO = '03' and %0:s.SEXO = %1:d", alias, sexo)};
}

// The order here is the order of the view's columns. Each prefix must be FC, FP or the alias of a
// join in VisaoFuncionario_21_3_2. A column that is shown again needs an "as" with a new name,
// since a view cannot have two columns of one name: FC.DATAADM appears plain and under three other
// names. CODIGOSIND has no prefix, so a new source with a column of that name would make it
// ambiguous. The CAST of NULL gives DATASOLICITACAOASO a type although it holds no data.
constexpr const char* colunas_21_3_2[]{
    "FC.CODIGOEMPRESA",
    "FC.CODIGOFUNCCONTR",
    "FP.CODIGOFUNCPESSOA",
    "FP.NOMEFUNC",
    "FP.APELIDOFUNC",
    "FP.FOTOFUNC",
    "TL.CODIGOTIPOLOGRAD",
    "TL.DESCRTIPOLOGRAD as LOGRADFUNC",
    "FP.ENDERFUNC",
    "FP.COMPLENDER",
    "FP.NUMEROENDER",
    "FP.BAIRROFUNC",
    "FP.SIGLAESTADO",
    "FP.CODIGOMUNIC",
    "FP.CEPFUNC",
    "FP.DDDFONE",
    "FP.NUMEROFONE",
    "FP.RAMALFONE",
    "FP.ENDERELETR",
    "FP.DATANASC",
    "FP.SIGLAESTADONASC",
    "FP.CODIGOMUNICNASC",
    "FP.SEXO",
    "FP.RACACOR",
    "FP.DEFFISICA",
    "FP.DEFVISUAL",
    "FP.DEFAUDITIVA",
    "FP.DEFMENTAL",
    "FP.DEFINTELECTUAL",
    "FP.DEFREABILITADO",
    "FP.DEFOBS",
    "FP.ESTADOCIVIL",
    "FP.GRAUINSTR",
    "FP.NACIONALIDADE",
    "FP.DATACHEGADA",
    "FP.TIPOVISTO",
    "FP.CARTRNE",
    "FP.VALIDRNE",
    "FTD.UTILIZACARTEIRADIGITAL",
    "FTD.NUMEROCTPS",
    "FTD.SERIECTPS",
    "FTD.SIGLAESTADOCTPS",
    "FTD.EXPEDCTPS",
    "FP.PISFUNC",
    "FP.DATACADPIS",
    "FP.CPFFUNC",
    "FP.NUMERORG",
    "OERG.SIGLAORGAOEMISSOR as ORGEMISRG",
    "FP.SIGLAESTADORG",
    "FP.EMISSRG",
    "FP.COMPLRG",
    "FP.TITELEIT",
    "FP.ZONATITELEIT",
    "FP.SECAOTITELEIT",
    "FP.CNHFUNC",
    "FP.CATEGCNH",
    "FP.VALIDCNH",
    "FP.CARTRESERV",
    "FP.CATEGCARTRESERV",
    "FP.CODIGOCONSELHO",
    "FP.NUMEROREGIST",
    "FP.DATAREGIST",
    "FP.PAISORIGEM",
    "FP.CERTCIVILTIPO",
    "FP.CERTCIVILEMISSAO",
    "FP.CERTCIVILTERMO",
    "FP.CERTCIVILLIVRO",
    "FP.CERTCIVILFOLHA",
    "FP.CERTCIVILCARTORIO",
    "FP.CERTCIVILSIGLAESTADO",
    "FP.CERTCIVILMUNIC",
    "FP.PASSAPNUMERO",
    "OEPASS.SIGLAORGAOEMISSOR as PASSAPEMISSOR",
    "FP.PASSAPSIGLAESTADO",
    "FP.PASSAPEMISSAO",
    "FP.PASSAPVALIDADE",
    "FP.PASSAPPAISEMISSAO",
    "FP.PORTNATNUMERO",
    "FP.PORTNATDATA",
    "FP.RICNUMERO",
    "FP.RICSIGLAESTADO",
    "FP.RICMUNIC",
    "OERIC.SIGLAORGAOEMISSOR as RICORGAOEMISSOR",
    "FP.RICDATAEXPED",
    "FP.BRPDHPPP",
    "FC.CODIGOTIPOCONTR",
    "FC.DATAADM",
    "FC.OPTANTEFGTS",
    "FC.DATAOPCAOFGTS",
    "FC.CONTAFGTS",
    "FC.CODIGOSIT",
    "FC.DATAAPOSENT",
    "FC.TIPOVINCULO",
    "FC.SIGLAESTADOMINREG",
    "FC.CODIGOCATEG",
    "FC.CATEGORIA",
    "FD.SINDICALIZADO",
    "FD.DESCMENSSIND",
    "FD.MESCONTRIBSIND",
    "FC.RECEBE13SAL",
    "FC.RECEBEADTO",
    "FC.PERCADTO",
    "FC.PERPGTO",
    "FC.MODOPGTO",
    "FC.TIPOCONTA",
    "FC.CODIGOBANCO",
    "FC.NUMEROAGENCIA",
    "FC.NUMEROCONTA",
    "FC.DIGITOCONTA",
    "FPIX.TIPOPIX",
    "FPIX.TIPOCHAVEPIX",
    "FPIX.CHAVEPIX",
    "FPIX.CHAVEPIXQRCODE",
    "VTH.CODIGOESCVT",
    "FC.NUMEROCARTAOVT",
    "FC.PREVTERMAFASTVT",
    "FVR.CODIGOESCALAREFEICAO",
    "FD.DESCCONTRIBSIND",
    "FC.EMITECARTAO",
    "FC.CHAPEIRA",
    "FC.NUMEROINSCRINSS",
    "FC.CODIGOIMPOSTO",
    "FC.VARIACAOIMPOSTO",
    "FC.CODIGOIMPOSTO13",
    "FC.VARIACAOIMPOSTO13",
    "FC.EMITIRCARNE",
    "FC.INSSFOLHA",
    "FC.DATADEM",
    "FC.DATAPGTORESCCOMPL",
    "FC.PARTICPAT",
    "FC.POSSUIALVARA",
    "FC.FORMACALCULO",
    "FC.DIACONTREXP",
    "FC.DIAPRORROGCONTREXP",
    "FD.DESCCUSTCONFED",
    "FD.DESCTAXAASSIST",
    "FC.DATATRANSFEMP",
    "FC.CODIGOUSUARIO",
    "FC.DATAHORALCTO",
    "FC.ORIGEMDADO",
    "FC.TIPOINSCRSEFIP",
    "FC.DOCUMENTOSCOMPLETOS",
    "FC.UTILIZAVIMUTENXA",
    "FC.PERFILDUDAZUR",
    "FD.DESCONTAREVSAL",
    "FC.CODIGOFUNCCONTRSUBST",
    "FC.CODIGOPROCESSOJUDADM",
    "FC.INDICATPRIMEMP",
    "FC.MOTIVOCONTRAT",
    "FC.REGIMEPREV",
    "FC.REGIMETRAB",
    "FP.CODIGOPOSTAL",
    "FP.DATANATURAL",
    "FP.DDDCELULAR",
    "FP.EXPEDICAOCNH",
    "FP.EXPEDICAORNE",
    "FP.NUMEROCELULAR",
    "OECNH.SIGLAORGAOEMISSOR as ORGAOEMISSORCNH",
    "OERNE.SIGLAORGAOEMISSOR as ORGAOEMISSORRNE",
    "FP.VALIDADEREGIST",
    "CODIGOSIND",
    "FP.CODIGOORGAOEMISSORRG",
    "FP.CODIGOORGAOEMISSORCNH",
    "FP.CODIGOORGAOEMISSORPASPORT",
    "FP.CODIGOORGAOEMISSORRIC",
    "FP.CODIGOORGAOEMISSORRNE",
    "FP.NOMEFUNC as NOMEFUNCGRAVA",
    "FC.DATAADM as DATACONTREXP1",
    "FC.DATAADM as DATACONTREXP2",
    "SAL.CODIGOTABSAL",
    "ES.CODIGOATIVFEDERAL",
    "FG.CODIGOFUNCAO",
    "FG.CODIGOCARGO",
    "FE.CODIGOESCALA",
    "FE.TIPOJORNADA",
    "FE.DESCRTIPOJORNADA",
    "FES.CODIGOESTABIL",
    "FQ.CODIGOQUALIF",
    "FL.CLASSIFORGAN",
    "FC.DATAADM as DATAINPERAQUIS",
    "FCI.CODIGOCONVOCACAO",
    "FCI.DATACONVOCACAO",
    "FCI.HORACONVOCACAO",
    "FCI.DATAPAGAMENTO",
    "FCI.DATASITUACAO",
    "FCI.HORASITUACAO",
    "FCI.STATUS",
    "FCI.INDICATIVOLOCAL",
    "FCI.SITUACAO",
    "SAL.CODIGOESTRUTSAL",
    "SAL.CODIGOMOTIVO",
    "SAL.TIPOSALARIO",
    "SAL.VALORSAL",
    "SAL.COMPLSAL",
    "SAL.ANTECSAL",
    "SAL.SALCARNE",
    "SAL.DESCRSAL",
    "FD.MESTAXAASSISTENCIAL",
    "FD.DESCANOADMISSAO",
    "FAD.JAEXPOSTO",
    "FAD.AGENTENOCIVO",
    "FL.CODIGOESTAB",
    "FL.TIPOADMCAGED",
    "FS.CODIGOSEGURO",
    "FS.CODIGOSEGURO as CODIGOSEGUROPROP",
    "FL.TIPOADM",
    "CTB.LOCALCTBRATEIO",
    "CTB.CODIGOLOCALCTB",
    "FL.DATAHORACADAST",
    "MAE.NOMEDEPEND as MAE",
    "PAI.NOMEDEPEND as PAI",
    "FAD.PERCINSALUB",
    "FAD.PERCPERICUL",
    "FE.TEMPOPARCIAL",
    "FL.FICHAREG",
    "FL.TIPOADMRAIS",
    "FL.INDICATADM",
    "FL.NUMEROPROCESSO",
    "FE.REGIMEJOR",
    "ES.CODIGOTIPOLOGRAD as CODIGOTIPOLOGRADLOCAL",
    "FCI.LOGRADOURO",
    "FCI.NUMERO",
    "FCI.COMPLEMENTO",
    "FCI.BAIRRO",
    "FCI.CEP",
    "FCI.SIGLAESTADO as SIGLAESTADOLOCAL",
    "FCI.CODIGOMUNIC as CODIGOMUNICLOCAL",
    "FL.LIVROREG",
    "FL.FOLHALIVROREG",
    "FS.NUMEROAPOLICE",
    "FS.DATAVALIDADE",
    "FS.DATAVALIDADE as DATAVALIDADEPROP",
    "FS.NUMEROAPOLICE as NUMEROAPOLICEPROP",
    "FP.CASADOBR",
    "FP.FILHOSBR",
    "FC.INDNUMEROIDENTFISCAL",
    "FP.DEFCOTA",
    "FC.EMPCONTRATAPRENDIZ",
    "FC.CODIGOCURSOFORM",
    "FC.NATUREZAESTAGIO",
    "FC.NIVELESTAGIO",
    "FC.NUMEROIDENTFISCAL",
    "FC.ESOCIALSITUACAO",
    "FC.INSTITUICAOENSINO",
    "FC.AGENTEINTEGRACAO",
    "FC.CODIGOSUPERVISORESTAGIO",
    "FC.AREAATUACAO",
    "FC.CATEGESOCIAL",
    "FC.CODIGOTIPOFATO",
    "FC.ANTECIPDECIMOTERCEIROEFERIAS",
    "FC.TPINCLCONTR",
    "FC.JUSTCONTR",
    "FC.CLAUSULAASSEGRESC",
    "FP.UFCNH",
    "FC.RECEBSEGURODESEMPREGO",
    "FC.CNPJORIGEM",
    "FC.CNPJCEDNT",
    "FC.CATEGORIG",
    "FC.CATEGORIGCEDIDO",
    "FC.MATRICCED",
    "FC.DTADMCED",
    "FC.INFONUS",
    "FC.DATAADMORIG",
    "FC.MATRICORIG",
    "FC.CODIGOEMPRESASUBST",
    "FP.NUMEROCNS",
    "FP.PRIMHABCNH",
    "FP.NOMESOCIAL",
    "FC.CODIGOEMPCONTRATAAPRENDIZ",
    "FP.OBSERV",
    "ES.TIPOALTERACAOESOCIAL",
    "FC.JUSTPRORROG",
    "FC.CODIGOESOCIALTRANSACAO",
    "FC.ORDEMCALCULO",
    "FC.ENVIOUPRORROGESOCIAL",
    "FC.MATRICULAESOCIAL",
    "CAST(NULL AS DATE) as DATASOLICITACAOASO",
    "FP.TMPRESID",
};

}  // namespace

// `anterior` is compared with the whole entry, prefix and "as" included: "SAL.DESCRSAL" is found,
// "DESCRSAL" is not. The exception comes before any change, so a failed call leaves the list as it
// was.
void VisaoFuncionario::InserirColunaApos(std::string_view anterior, std::string coluna) {
  const auto posicao = std::ranges::find(colunas, anterior);
  if (posicao == colunas.end()) throw Exception(Format("the view FUNCIONARIO has no column %s", anterior));
  colunas.insert(posicao + 1, std::move(coluna));
}

// The search goes by alias because one table can be joined several times, as FUNCSINDICATO is
// under FSD and FD. FC and FP are not found, being written directly in Select. The reference
// points into `juncoes` and must not be kept across an insertion or removal there.
Juncao& VisaoFuncionario::JuncaoDe(std::string_view alias) {
  const auto juncao = std::ranges::find(juncoes, alias, &Juncao::alias);
  if (juncao == juncoes.end()) throw Exception(Format("the view FUNCIONARIO has no source %s", alias));
  return *juncao;
}

std::string VisaoFuncionario::Select() const {
  // FUNCPESSOA is an inner join, so a contract without its person does not appear in the view at
  // all.
  std::string texto = "select " + Join(colunas, ",\n  ") +
                      "\nfrom FUNCCONTRATO FC\njoin FUNCPESSOA FP on FC.CODIGOFUNCPESSOA = FP.CODIGOFUNCPESSOA";
  // Left joins keep a contract whose optional data is absent, with nulls in those columns. They
  // are written in list order, and a condition can name only sources that come before it or its
  // own.
  for (const Juncao& juncao : juncoes) {
    texto += Format("\nleft join %s %s on %s", juncao.fonte, juncao.alias, juncao.condicao);
  }
  return texto;
}

// The order of the joins matters: each derived table precedes the row that reads its date, and ES
// follows FL because it takes the establishment from it. FES serves twice without a clash, inside
// the subquery for FE and as the alias of FUNCESTABIL, since the inner name ends with its
// subquery.
VisaoFuncionario VisaoFuncionario_21_3_2() {
  return {{std::begin(colunas_21_3_2), std::end(colunas_21_3_2)},
          {
              UltimaData({"FUNCSINDICATO"}, "FD", "FSD"),
              {"FUNCPIX", "FPIX", MesmoContrato("FPIX")},
              LinhaDaData({"FUNCSINDICATO"}, "FD", "FSD"),
              UltimaData({"FUNCCTPS"}, "FTD", "FCTD"),
              LinhaDaData({"FUNCCTPS"}, "FTD", "FCTD"),
              UltimaData({"FUNCESCALAVALETRANSP"}, "FEVT", "VTHM"),
              LinhaDaData({"FUNCESCALAVALETRANSP"}, "VTH", "VTHM", "VTHM"),
              UltimaData({"FUNCESCALAVALEREFEICAO"}, "FEV", "FEVM"),
              LinhaDaData({"FUNCESCALAVALEREFEICAO"}, "FVR", "FEVM"),
              {"TIPOLOGRADOURO", "TL", "FP.CODIGOTIPOLOGRAD = TL.CODIGOTIPOLOGRAD"},
              OrgaoEmissor("OERG", "CODIGOORGAOEMISSORRG"),
              OrgaoEmissor("OECNH", "CODIGOORGAOEMISSORCNH"),
              OrgaoEmissor("OEPASS", "CODIGOORGAOEMISSORPASPORT"),
              OrgaoEmissor("OERIC", "CODIGOORGAOEMISSORRIC"),
              OrgaoEmissor("OERNE", "CODIGOORGAOEMISSORRNE"),
              UltimaData({"FUNCSALARIO"}, "M", "FSM"),
              LinhaDaData({"FUNCSALARIO"}, "SAL", "FSM"),
              UltimaLinha({"FUNCLOCAL", "DATATRANSF"}, "FL", "FLS", "FL"),
              {"ESTAB", "ES", "ES.CODIGOEMPRESA = FL.CODIGOEMPRESA and ES.CODIGOESTAB = FL.CODIGOESTAB"},
              UltimaLinha({"FUNCCARGO"}, "FG", "FGS", "FG"),
              UltimaLinha({"FUNCESCALA"}, "FE", "FES"),
              UltimaLinha({"FUNCESTABIL"}, "FES", "FESS"),
              UltimaLinha({"FUNCQUALIF"}, "FQ", "FQS"),
              UltimaLinha({"FUNCCONTRINTERMITENTE", "DATACONVOCACAO"}, "FCI", "FCIS"),
              UltimaLinha({"FUNCADICIONAL"}, "FAD", "FADS"),
              UltimaLinha({"FUNCSEGURO"}, "FS", "FSS"),
              UltimaData({"FUNCLOCALCTB", "DATAOPCAO"}, "M", "CTBMAIOR"),
              LinhaDaData({"FUNCLOCALCTB", "DATAOPCAO"}, "CTB", "CTBMAIOR"),
              Genitor("PAI", 1),
              Genitor("MAE", 2),
          }};
}

VisaoFuncionario VisaoFuncionario_21_4_0() {
  VisaoFuncionario visao = VisaoFuncionario_21_3_2();
  // Added at the end, so the columns before it keep their positions.
  visao.colunas.emplace_back("FC.TPINSCR");
  return visao;
}

VisaoFuncionario VisaoFuncionario_21_6_0() {
  VisaoFuncionario visao = VisaoFuncionario_21_4_0();
  // A constant needs no source, so no join is added: the column reads 0 for every contract.
  visao.colunas.emplace_back("CAST(0 AS INTEGER) as CADASTRATREICAP");
  return visao;
}

// A day may now have several salaries, of which the last one counts.
VisaoFuncionario VisaoFuncionario_21_7_0() {
  VisaoFuncionario visao = VisaoFuncionario_21_6_0();
  // Unlike the additions of the two editions before, this one goes into the middle, beside the
  // other salary columns, and moves the columns after it by one place.
  visao.InserirColunaApos("SAL.DESCRSAL", "SAL.SEQ");
  // Added to the condition that already fixes the contract and its latest date. For two salaries
  // of that date with SEQ 1 and 2, the maximum is 2, so the row with 1 finds no match and only the
  // second joins. Without this, the contract would appear twice in the view.
  visao.JuncaoDe("SAL").condicao += Format(
      " and exists (select max(FUB.SEQ) from FUNCSALARIO FUB where FUB.DATAINICIAL = SAL.DATAINICIAL and %s "
      "having max(FUB.SEQ) = SAL.SEQ)",
      MesmoContrato("FUB", "SAL"));
  return visao;
}

VisaoFuncionario VisaoFuncionario_21_7_1() {
  VisaoFuncionario visao = VisaoFuncionario_21_7_0();
  // Relies on SAL.SEQ, which the edition before it adds; built on an earlier edition, the call
  // would raise.
  visao.InserirColunaApos("SAL.SEQ", "SAL.DATAEFEITO");
  return visao;
}
