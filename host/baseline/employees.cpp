/*
 * Describes persons, their contracts and the tables that hang on a contract, then queues the view
 * FUNCIONARIO over them. FUNCPESSOA holds what belongs to the person and FUNCCONTRATO a contract
 * in a company; many other tables add rows to a contract by CODIGOEMPRESA and CODIGOFUNCCONTR,
 * often with a date as third key column, so that a change can be kept as a new row. The calls only
 * fill the Description: apply() makes the tables, then the foreign keys, then the view, so the
 * alphabetical order here need not follow the dependencies.
 */
#include "baseline/areas.h"

namespace host::baseline {

void employees(Description& db) {
  // A dependant hangs on the contract, not on the person: someone with two contracts has separate
  // rows for each, and CODIGODEPEND 1 may occur in both.
  db.table("DEPENDENTE", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGODEPEND",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"CODIGODEPEND", Smallint, NotNull},
               {"NOMEDEPEND", Varchar(70)},
               {"PARENTESCO", Varchar(2)},
               {"SEXO", Smallint},
           });
  // It takes the pair to name a contract. CODIGOFUNCCONTR alone would not do, since contract 7 may
  // exist in company 1 and in company 2, and a foreign key needs a unique target.
  db.foreignKey("DEPENDENTE", "FKDEPENDENTECONTR", "CODIGOEMPRESA, CODIGOFUNCCONTR", "FUNCCONTRATO");

  // One row per contract and start date. There is no end date, so a row by itself does not say
  // when it stops holding. Numeric(5, 2) leaves three digits before the point, so 100.00 fits and
  // 999.99 is the largest value.
  db.table("FUNCADICIONAL", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"JAEXPOSTO", Char(1)},
               {"AGENTENOCIVO", Smallint},
               {"PERCINSALUB", Numeric(5, 2)},
               {"PERCPERICUL", Numeric(5, 2)},
           });
  db.foreignKey("FUNCADICIONAL", "FKFUNCADICIONALCONTR", "CODIGOEMPRESA, CODIGOFUNCCONTR", "FUNCCONTRATO");

  // No foreign key to FUNCCONTRATO is described for this table, unlike for FUNCADICIONAL and
  // FUNCCARGO, so the database does not check that the contract exists.
  db.table("FUNCAVISOPREVIO", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAAVISO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAAVISO", Date, NotNull},
           });

  db.table("FUNCCARGO", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"CODIGOFUNCAO", Integer},
               {"CODIGOCARGO", Integer},
           });
  db.foreignKey("FUNCCARGO", "FKFUNCCARGOCONTR", "CODIGOEMPRESA, CODIGOFUNCCONTR", "FUNCCONTRATO");

  // Only the two key columns are NOT NULL, so code that reads the others must take null. A new
  // type for CODIGOEMPRESA or CODIGOFUNCCONTR must go into the tables whose foreign keys point
  // here as well, since both sides have to match. NUMEROCONTA and similar numbers are text, which
  // keeps leading zeros: "00123" stays as it is, where a number would become 123. CNPJORIGEM and
  // CNPJCEDNT have 18 places, room for the 14 digits of a CNPJ with its four punctuation marks.
  db.table("FUNCCONTRATO", "CODIGOEMPRESA, CODIGOFUNCCONTR",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"CODIGOFUNCPESSOA", Integer},
               {"CODIGOTIPOCONTR", Smallint},
               {"DATAADM", Date},
               {"OPTANTEFGTS", Char(1)},
               {"DATAOPCAOFGTS", Date},
               {"CONTAFGTS", Varchar(20)},
               {"CODIGOSIT", Smallint},
               {"DATAAPOSENT", Date},
               {"TIPOVINCULO", Smallint},
               {"SIGLAESTADOMINREG", Varchar(2)},
               {"CODIGOCATEG", Smallint},
               {"CATEGORIA", Smallint},
               {"RECEBE13SAL", Char(1)},
               {"RECEBEADTO", Char(1)},
               {"PERCADTO", Numeric(5, 2)},
               {"PERPGTO", Smallint},
               {"MODOPGTO", Smallint},
               {"TIPOCONTA", Smallint},
               {"CODIGOBANCO", Smallint},
               {"NUMEROAGENCIA", Smallint},
               {"NUMEROCONTA", Varchar(20)},
               {"DIGITOCONTA", Varchar(20)},
               {"NUMEROCARTAOVT", Varchar(20)},
               {"PREVTERMAFASTVT", Date},
               {"EMITECARTAO", Char(1)},
               {"CHAPEIRA", Varchar(20)},
               {"NUMEROINSCRINSS", Varchar(20)},
               {"CODIGOIMPOSTO", Smallint},
               {"VARIACAOIMPOSTO", Smallint},
               {"CODIGOIMPOSTO13", Smallint},
               {"VARIACAOIMPOSTO13", Smallint},
               {"EMITIRCARNE", Char(1)},
               {"INSSFOLHA", Char(1)},
               {"DATADEM", Date},
               {"DATAPGTORESCCOMPL", Date},
               {"PARTICPAT", Char(1)},
               {"POSSUIALVARA", Char(1)},
               {"FORMACALCULO", Smallint},
               {"DIACONTREXP", Smallint},
               {"DIAPRORROGCONTREXP", Smallint},
               {"DATATRANSFEMP", Date},
               {"CODIGOUSUARIO", Integer},
               {"DATAHORALCTO", Timestamp},
               {"ORIGEMDADO", Smallint},
               {"TIPOINSCRSEFIP", Smallint},
               {"DOCUMENTOSCOMPLETOS", Char(1)},
               {"UTILIZAVIMUTENXA", Char(1)},
               {"PERFILDUDAZUR", Varchar(20)},
               {"CODIGOFUNCCONTRSUBST", Integer},
               {"CODIGOPROCESSOJUDADM", Integer},
               {"INDICATPRIMEMP", Smallint},
               {"MOTIVOCONTRAT", Smallint},
               {"REGIMEPREV", Smallint},
               {"REGIMETRAB", Smallint},
               {"INDNUMEROIDENTFISCAL", Smallint},
               {"EMPCONTRATAPRENDIZ", Smallint},
               {"CODIGOCURSOFORM", Integer},
               {"NATUREZAESTAGIO", Smallint},
               {"NIVELESTAGIO", Smallint},
               {"NUMEROIDENTFISCAL", Varchar(20)},
               {"ESOCIALSITUACAO", Smallint},
               {"INSTITUICAOENSINO", Integer},
               {"AGENTEINTEGRACAO", Integer},
               {"CODIGOSUPERVISORESTAGIO", Integer},
               {"AREAATUACAO", Varchar(50)},
               {"CATEGESOCIAL", Smallint},
               {"CODIGOTIPOFATO", Smallint},
               {"ANTECIPDECIMOTERCEIROEFERIAS", Char(1)},
               {"TPINCLCONTR", Smallint},
               {"JUSTCONTR", Varchar(100)},
               {"CLAUSULAASSEGRESC", Char(1)},
               {"RECEBSEGURODESEMPREGO", Char(1)},
               {"CNPJORIGEM", Varchar(18)},
               {"CNPJCEDNT", Varchar(18)},
               {"CATEGORIG", Smallint},
               {"CATEGORIGCEDIDO", Smallint},
               {"MATRICCED", Varchar(30)},
               {"DTADMCED", Date},
               {"INFONUS", Smallint},
               {"DATAADMORIG", Date},
               {"MATRICORIG", Varchar(30)},
               {"CODIGOEMPRESASUBST", Smallint},
               {"CODIGOEMPCONTRATAAPRENDIZ", Integer},
               {"JUSTPRORROG", Varchar(100)},
               {"CODIGOESOCIALTRANSACAO", Numeric(18)},
               {"ORDEMCALCULO", Integer},
               {"ENVIOUPRORROGESOCIAL", Char(1)},
               {"MATRICULAESOCIAL", Varchar(30)},
           });
  // The column has another name on the other side, so this takes the overload with `refFields`:
  // the supervisor's code is looked up as a CODIGOFUNCPESSOA. Without the last argument it would
  // still compile, but would look for CODIGOSUPERVISORESTAGIO in FUNCPESSOA, which has no such
  // column. A null supervisor passes the check, so a contract without one needs nothing special.
  db.foreignKey("FUNCCONTRATO", "FKFUNCCONTRATOSUPESTAGIO", "CODIGOSUPERVISORESTAGIO", "FUNCPESSOA",
                "CODIGOFUNCPESSOA");
  // EMPRESA is not a table of this area. It is there in time because apply() makes the tables of
  // all the areas before the first foreign key; this area described alone would leave the key
  // without its target.
  db.foreignKey("FUNCCONTRATO", "FKFUNCCONTRATOEMP", "CODIGOEMPRESA", "EMPRESA");
  // CODIGOFUNCPESSOA is nullable in FUNCCONTRATO, so this key lets a contract stand without a
  // person; the view at the end leaves such a contract out.
  db.foreignKey("FUNCCONTRATO", "FKFUNCCONTRATOPESSOA", "CODIGOFUNCPESSOA", "FUNCPESSOA");

  // Rows are numbered by a code of their own, CODIGOFUNCCONTRPRE. CODIGOFUNCCONTR is nullable, so
  // a row can exist without a contract, and no foreign key here checks it once it is filled in.
  // NOMEFUNC, the two dates and INTEGRADOFUNCCONTRATO are NOT NULL and get no default here, so an
  // insert must give them.
  db.table("FUNCCONTRATOPRE", "CODIGOEMPRESA, CODIGOFUNCCONTRPRE",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTRPRE", Integer, NotNull},
               {"CODIGOFUNCCONTR", Integer},
               {"NOMEFUNC", Varchar(70), NotNull},
               {"DATANASC", Date, NotNull},
               {"DATAADM", Date, NotNull},
               {"INTEGRADOFUNCCONTRATO", Char(1), NotNull},
           });

  // The date is in the key but CODIGOCONVOCACAO is not, so a contract has at most one row per
  // DATACONVOCACAO: a second on the same day fails on the primary key, even with another hour or
  // code. The hours stand apart from their dates, so to put two moments in order, compare the date
  // first and then the hour.
  db.table("FUNCCONTRINTERMITENTE", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATACONVOCACAO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATACONVOCACAO", Date, NotNull},
               {"CODIGOCONVOCACAO", Integer},
               {"HORACONVOCACAO", Time},
               {"DATAPAGAMENTO", Date},
               {"DATASITUACAO", Date},
               {"HORASITUACAO", Time},
               {"STATUS", Smallint},
               {"INDICATIVOLOCAL", Smallint},
               {"SITUACAO", Smallint},
               {"LOGRADOURO", Varchar(50)},
               {"NUMERO", Varchar(20)},
               {"COMPLEMENTO", Varchar(50)},
               {"BAIRRO", Varchar(50)},
               {"CEP", Varchar(18)},
               {"SIGLAESTADO", Char(2)},
               {"CODIGOMUNIC", Smallint},
           });
  db.foreignKey("FUNCCONTRINTERMITENTE", "FKFUNCCONTRINTERMITENTECONTR", "CODIGOEMPRESA, CODIGOFUNCCONTR",
                "FUNCCONTRATO");

  // UTILIZACARTEIRADIGITAL may be null, and in SQL neither `=` nor `<>` is true for null, so a
  // condition on the flag must say what a missing value means.
  db.table("FUNCCTPS", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"UTILIZACARTEIRADIGITAL", Char(1)},
               {"NUMEROCTPS", Varchar(20)},
               {"SERIECTPS", Smallint},
               {"SIGLAESTADOCTPS", Varchar(2)},
               {"EXPEDCTPS", Date},
           });
  // Rows queued with rows() go in before this key exists, so their order among the tables is free.
  // Adding the key still fails if one of them names a contract that is not there.
  db.foreignKey("FUNCCTPS", "FKFUNCCTPSCONTR", "CODIGOEMPRESA, CODIGOFUNCCONTR", "FUNCCONTRATO");

  // The view FUNCIONARIO reads DESCRTIPOJORNADA, so renaming or dropping that column needs the
  // view changed too.
  db.table("FUNCESCALA", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"CODIGOESCALA", Integer},
               {"TIPOJORNADA", Smallint},
               {"DESCRTIPOJORNADA", Varchar(100)},
               {"TEMPOPARCIAL", Smallint},
               {"REGIMEJOR", Smallint},
           });
  db.foreignKey("FUNCESCALA", "FKFUNCESCALACONTR", "CODIGOEMPRESA, CODIGOFUNCCONTR", "FUNCCONTRATO");

  // This table and FUNCESCALAVALETRANSP have start dates of their own, apart from those of
  // FUNCESCALA, so one of the three can change on a day without a new row in the other two.
  db.table("FUNCESCALAVALEREFEICAO", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"CODIGOESCALAREFEICAO", Smallint},
           });
  db.foreignKey("FUNCESCALAVALEREFEICAO", "FKFUNCESCALAVALEREFEICAOCONTR", "CODIGOEMPRESA, CODIGOFUNCCONTR",
                "FUNCCONTRATO");

  db.table("FUNCESCALAVALETRANSP", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"CODIGOESCVT", Smallint},
           });
  db.foreignKey("FUNCESCALAVALETRANSP", "FKFUNCESCALAVALETRANSPCONTR", "CODIGOEMPRESA, CODIGOFUNCCONTR",
                "FUNCCONTRATO");

  // CODIGOESTABIL is not in the key, so a contract can have one row per start date, whatever the
  // code.
  db.table("FUNCESTABIL", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"CODIGOESTABIL", Smallint},
           });
  db.foreignKey("FUNCESTABIL", "FKFUNCESTABILCONTR", "CODIGOEMPRESA, CODIGOFUNCCONTR", "FUNCCONTRATO");

  // The date in the key is called DATATRANSF, not DATAINICIAL, so a query written for the tables
  // above does not fit unchanged. CLASSIFORGAN and CODIGOESTAB may be null, and no foreign key
  // here checks them.
  db.table("FUNCLOCAL", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATATRANSF",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATATRANSF", Date, NotNull},
               {"CLASSIFORGAN", Varchar(20)},
               {"CODIGOESTAB", Smallint},
               {"TIPOADMCAGED", Smallint},
               {"TIPOADM", Smallint},
               {"DATAHORACADAST", Timestamp},
               {"FICHAREG", Integer},
               {"TIPOADMRAIS", Smallint},
               {"INDICATADM", Smallint},
               {"LIVROREG", Smallint},
               {"FOLHALIVROREG", Smallint},
           });
  db.foreignKey("FUNCLOCAL", "FKFUNCLOCALCONTR", "CODIGOEMPRESA, CODIGOFUNCCONTR", "FUNCCONTRATO");

  // DATAOPCAO is the date of this key. LOCALCTBRATEIO and CODIGOLOCALCTB are both nullable, so the
  // table itself does not demand that either be given.
  db.table("FUNCLOCALCTB", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAOPCAO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAOPCAO", Date, NotNull},
               {"LOCALCTBRATEIO", Char(1)},
               {"CODIGOLOCALCTB", Integer},
           });
  db.foreignKey("FUNCLOCALCTB", "FKFUNCLOCALCTBCONTR", "CODIGOEMPRESA, CODIGOFUNCCONTR", "FUNCCONTRATO");

  // The key has no company, so a person is stored once and may have contracts in several: person 5
  // can stand behind contract 7 of company 1 and contract 3 of company 2. CPFFUNC is text with 18
  // places, more than the eleven digits of a CPF with their three punctuation marks need.
  // SIGLAESTADO is Char(2), which is padded with blanks when the value is shorter, while the other
  // state columns are Varchar(2) and keep what they are given; mind this when comparing them.
  db.table("FUNCPESSOA", "CODIGOFUNCPESSOA",
           {
               {"CODIGOFUNCPESSOA", Integer, NotNull},
               {"NOMEFUNC", Varchar(70)},
               {"APELIDOFUNC", Varchar(50)},
               {"FOTOFUNC", Blob},
               {"ENDERFUNC", Varchar(50)},
               {"COMPLENDER", Varchar(50)},
               {"NUMEROENDER", Varchar(20)},
               {"BAIRROFUNC", Varchar(50)},
               {"SIGLAESTADO", Char(2)},
               {"CODIGOMUNIC", Smallint},
               {"CEPFUNC", Varchar(18)},
               {"DDDFONE", Smallint},
               {"NUMEROFONE", Varchar(20)},
               {"RAMALFONE", Varchar(20)},
               {"ENDERELETR", Varchar(50)},
               {"DATANASC", Date},
               {"SIGLAESTADONASC", Varchar(2)},
               {"CODIGOMUNICNASC", Smallint},
               {"SEXO", Smallint},
               {"RACACOR", Smallint},
               {"DEFFISICA", Char(1)},
               {"DEFVISUAL", Char(1)},
               {"DEFAUDITIVA", Char(1)},
               {"DEFMENTAL", Char(1)},
               {"DEFINTELECTUAL", Char(1)},
               {"DEFREABILITADO", Char(1)},
               {"DEFOBS", Varchar(100)},
               {"ESTADOCIVIL", Smallint},
               {"GRAUINSTR", Smallint},
               {"NACIONALIDADE", Smallint},
               {"DATACHEGADA", Date},
               {"TIPOVISTO", Smallint},
               {"CARTRNE", Varchar(20)},
               {"VALIDRNE", Date},
               {"PISFUNC", Varchar(18)},
               {"DATACADPIS", Date},
               {"CPFFUNC", Varchar(18)},
               {"NUMERORG", Varchar(20)},
               {"SIGLAESTADORG", Varchar(2)},
               {"EMISSRG", Date},
               {"COMPLRG", Varchar(50)},
               {"TITELEIT", Varchar(20)},
               {"ZONATITELEIT", Smallint},
               {"SECAOTITELEIT", Smallint},
               {"CNHFUNC", Varchar(20)},
               {"CATEGCNH", Varchar(20)},
               {"VALIDCNH", Date},
               {"CARTRESERV", Varchar(20)},
               {"CATEGCARTRESERV", Varchar(20)},
               {"CODIGOCONSELHO", Smallint},
               {"NUMEROREGIST", Varchar(20)},
               {"DATAREGIST", Date},
               {"PAISORIGEM", Smallint},
               {"CERTCIVILTIPO", Smallint},
               {"CERTCIVILEMISSAO", Date},
               {"CERTCIVILTERMO", Varchar(20)},
               {"CERTCIVILLIVRO", Varchar(20)},
               {"CERTCIVILFOLHA", Varchar(20)},
               {"CERTCIVILCARTORIO", Varchar(50)},
               {"CERTCIVILSIGLAESTADO", Varchar(2)},
               {"CERTCIVILMUNIC", Smallint},
               {"PASSAPNUMERO", Varchar(20)},
               {"PASSAPSIGLAESTADO", Varchar(2)},
               {"PASSAPEMISSAO", Date},
               {"PASSAPVALIDADE", Date},
               {"PASSAPPAISEMISSAO", Smallint},
               {"PORTNATNUMERO", Varchar(20)},
               {"PORTNATDATA", Date},
               {"RICNUMERO", Varchar(20)},
               {"RICSIGLAESTADO", Varchar(2)},
               {"RICMUNIC", Smallint},
               {"RICDATAEXPED", Date},
               {"BRPDHPPP", Smallint},
               {"CODIGOPOSTAL", Varchar(12)},
               {"DATANATURAL", Date},
               {"DDDCELULAR", Smallint},
               {"EXPEDICAOCNH", Date},
               {"EXPEDICAORNE", Date},
               {"NUMEROCELULAR", Varchar(20)},
               {"VALIDADEREGIST", Date},
               {"CODIGOORGAOEMISSORRG", Smallint},
               {"CODIGOORGAOEMISSORCNH", Smallint},
               {"CODIGOORGAOEMISSORPASPORT", Smallint},
               {"CODIGOORGAOEMISSORRIC", Smallint},
               {"CODIGOORGAOEMISSORRNE", Smallint},
               {"CASADOBR", Char(1)},
               {"FILHOSBR", Char(1)},
               {"DEFCOTA", Char(1)},
               {"UFCNH", Varchar(2)},
               {"NUMEROCNS", Varchar(20)},
               {"PRIMHABCNH", Date},
               {"NOMESOCIAL", Varchar(70)},
               {"OBSERV", Varchar(100)},
               {"CODIGOTIPOLOGRAD", Smallint},
           });

  // There is no date in this key, so a contract has at most one row, and a new PIX key replaces
  // the old one instead of joining it as in the tables with start dates.
  db.table("FUNCPIX", "CODIGOEMPRESA, CODIGOFUNCCONTR",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"TIPOPIX", Smallint},
               {"TIPOCHAVEPIX", Smallint},
               {"CHAVEPIX", Varchar(50)},
               {"CHAVEPIXQRCODE", Varchar(100)},
           });
  db.foreignKey("FUNCPIX", "FKFUNCPIXCONTR", "CODIGOEMPRESA, CODIGOFUNCCONTR", "FUNCCONTRATO");

  // The code is not part of the key, so a contract may return to an earlier one: CODIGOQUALIF 1,
  // then 2, then 1 again makes three rows with three start dates.
  db.table("FUNCQUALIF", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"CODIGOQUALIF", Smallint},
           });
  db.foreignKey("FUNCQUALIF", "FKFUNCQUALIFCONTR", "CODIGOEMPRESA, CODIGOFUNCCONTR", "FUNCCONTRATO");

  // FUNCSALARIOPROF refers to these three key columns, so they cannot change without that foreign
  // key. The amounts are nullable one by one, and adding a null gives null: 3000.00 plus a null
  // COMPLSAL is null unless it is replaced by zero first. DESCRSAL feeds the view FUNCIONARIO.
  db.table("FUNCSALARIO", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"CODIGOTABSAL", Smallint},
               {"CODIGOESTRUTSAL", Smallint},
               {"CODIGOMOTIVO", Smallint},
               {"TIPOSALARIO", Smallint},
               {"VALORSAL", Numeric(14, 2)},
               {"COMPLSAL", Numeric(14, 2)},
               {"ANTECSAL", Numeric(14, 2)},
               {"SALCARNE", Numeric(14, 2)},
               {"DESCRSAL", Varchar(100)},
           });
  // No options are given, so the defaults of OpcoesChave decide what deleting a contract does to
  // its salaries. The cascade asked for below starts at the salary row, not at the contract.
  db.foreignKey("FUNCSALARIO", "FKFUNCSALARIOCONTR", "CODIGOEMPRESA, CODIGOFUNCCONTR", "FUNCCONTRATO");

  // The fourth key column allows several amounts for one start date: codes 1 and 2 on the same day
  // make two rows, each with its own VALORSAL.
  db.table("FUNCSALARIOPROF", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, CODIGOPROFTIPOAULA",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"CODIGOPROFTIPOAULA", Smallint, NotNull},
               {"VALORSAL", Numeric(14, 2)},
           });
  // Points at the salary row and reaches the contract only through FUNCSALARIO's own foreign key.
  // A row here therefore needs a FUNCSALARIO row with exactly the same DATAINICIAL, put in first.
  // With the cascade, deleting that salary row takes its rows here along: if it has three, the one
  // delete removes all four.
  db.foreignKey("FUNCSALARIOPROF", "FKFUNCSALARIOPROFFUNCSALARIO", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL",
                "FUNCSALARIO", {.onDelete = Cascade});

  // DATAVALIDADE is nullable, so a condition that it be on or after some day leaves out the rows
  // without one; a query that wants those must ask for null as well.
  db.table("FUNCSEGURO", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"CODIGOSEGURO", Smallint},
               {"NUMEROAPOLICE", Varchar(20)},
               {"DATAVALIDADE", Date},
           });
  db.foreignKey("FUNCSEGURO", "FKFUNCSEGUROCONTR", "CODIGOEMPRESA, CODIGOFUNCCONTR", "FUNCCONTRATO");

  // CODIGOSIND is nullable and outside the key, so a row may have its flags set without naming a
  // union, and a contract has one row per start date whatever the union.
  db.table("FUNCSINDICATO", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"SINDICALIZADO", Char(1)},
               {"DESCMENSSIND", Char(1)},
               {"MESCONTRIBSIND", Smallint},
               {"DESCCONTRIBSIND", Char(1)},
               {"DESCCUSTCONFED", Char(1)},
               {"DESCTAXAASSIST", Char(1)},
               {"DESCONTAREVSAL", Char(1)},
               {"MESTAXAASSISTENCIAL", Smallint},
               {"DESCANOADMISSAO", Char(1)},
               {"CODIGOSIND", Integer},
           });
  db.foreignKey("FUNCSINDICATO", "FKFUNCSINDICATOCONTR", "CODIGOEMPRESA, CODIGOFUNCCONTR", "FUNCCONTRATO");

  // Like FUNCAVISOPREVIO, this has no foreign key to FUNCCONTRATO here. NUMEROCONTA has the type
  // that it has there, so a value copied between the two is not cut.
  db.table("REDUCAOCONTRATOTRABALHO", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"NUMEROCONTA", Varchar(20)},
           });

  // The view waits for last() because the four tables that it reads must exist first. It does not
  // go through table(), so columnType() knows no columns under the name FUNCIONARIO; ask for those
  // of the tables behind it.
  db.last([](TnDMConvBase& dm) {
    // The join to FUNCPESSOA is an inner one and drops a contract without a person, while the left
    // joins keep a contract without salary or schedule, with DESCRSAL or DESCRTIPOJORNADA null.
    // PostgreSQL refuses to change the type of a column that a view uses, so a step that alters
    // NOMEFUNC, DESCRSAL or DESCRTIPOJORNADA there must drop the view first and make it again
    // afterwards.
    dm.CriarVisao("FUNCIONARIO",
                  "select FC.CODIGOEMPRESA, FC.CODIGOFUNCCONTR, FP.NOMEFUNC, SAL.DESCRSAL, FE.DESCRTIPOJORNADA "
                  "from FUNCCONTRATO FC join FUNCPESSOA FP on FP.CODIGOFUNCPESSOA = FC.CODIGOFUNCPESSOA "
                  "left join FUNCSALARIO SAL "
                  "on SAL.CODIGOEMPRESA = FC.CODIGOEMPRESA and SAL.CODIGOFUNCCONTR = FC.CODIGOFUNCCONTR "
                  "left join FUNCESCALA FE "
                  "on FE.CODIGOEMPRESA = FC.CODIGOEMPRESA and FE.CODIGOFUNCCONTR = FC.CODIGOFUNCCONTR");
  });
}

}  // namespace host::baseline
