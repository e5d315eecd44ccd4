/*
 * Declares the baseline fiscal tables, their foreign keys and one view by passing them in turn to
 * a Description. Two large families mirror each other: tables starting with LCTOFISENT hang on
 * CHAVELCTOFISENT, and those starting with LCTOFISSAI on CHAVELCTOFISSAI, each together with
 * CODIGOEMPRESA. Others hold options by date, totals by period, or code lists without a company.
 * Tables come in alphabetical order, so a foreign key may name a parent declared later. Many links
 * between tables rest only on columns of the same name and type, so a type changed in one place
 * has to be changed in the others too.
 */
#include "baseline/areas.h"

namespace host::baseline {

void fiscal(Description& db) {
  // Two parallel groups of columns, ending in VA and VB, share one row, and both are optional.
  // Nothing in the table demands that a group be filled in completely.
  db.table("ANEXORSAJUSTESPED", "CODIGOEMPRESA, CODIGOOBS, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOOBS", Varchar(6), NotNull},
               {"SEQ", Smallint, NotNull},
               {"TIPOANEXOVA", Smallint},
               {"ANEXOVA", Smallint},
               {"OPERACAOAJUSTEVA", Numeric(10)},
               {"TIPOANEXOVB", Smallint},
               {"ANEXOVB", Smallint},
               {"OPERACAOAJUSTEVB", Numeric(10)},
           });

  // CODIGONCM has the same type as the key of NCM, but it is optional and no foreign key is
  // declared, so a value needn't exist there.
  db.table("AUDITORCARACPRODUTO", "CODIGOCARACTERISTICA",
           {
               {"CODIGOCARACTERISTICA", Integer, NotNull},
               {"CODIGONCM", Varchar(12)},
               {"DATAATUALIZACAO", Timestamp},
               {"DESCRICAOCARACTERISTICA", Varchar(300)},
           });

  db.table("CEST", "CODIGOCEST",
           {
               {"CODIGOCEST", Integer, NotNull},
               {"NUMEROCEST", Varchar(10)},
           });

  // One row for the whole company, while CFGESTABFIS below holds one for each establishment.
  db.table("CFGEMPRESAFIS", "CODIGOEMPRESA",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOCNES", Integer},
           });

  db.table("CFGESTABFIS", "CODIGOEMPRESA, CODIGOESTAB",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
           });
  // A configuration can only be stored for an establishment already in ESTAB. TOTALICMSPR refers
  // to CFGESTABFIS in turn, so rows have to be loaded in the order ESTAB, CFGESTABFIS,
  // TOTALICMSPR.
  db.foreignKey("CFGESTABFIS", "FKCFGESTABFISESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");

  db.table("CFGIMPNFEOUTROS", "CODIGOEMPRESA, CODIGOESTAB",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
           });

  db.table("CFGIMPSPEDFISOUTROS", "CODIGOEMPRESA, CODIGOESTAB",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
           });

  db.table("CFGSPEDFIS", "CODIGOEMPRESA, CODIGOESTAB",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
           });

  // Codes are kept per company and establishment, so the same CODIGOCFOP can occur many times in
  // the table. A join on the code alone would multiply rows.
  db.table("CFOP", "CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CODIGOCFOP", Integer, NotNull},
           });

  // SEQ allows several rules for one CFOP of an establishment. CFOPPERDCOMP below has no SEQ and
  // so holds at most one row for the same three columns.
  db.table("CFOPCOMPLREGRA", "CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CODIGOCFOP", Integer, NotNull},
               {"SEQ", Smallint, NotNull},
               {"CODIGOOPERACAOFIS", Numeric(10)},
           });

  db.table("CFOPPERDCOMP", "CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CODIGOCFOP", Integer, NotNull},
           });

  db.table("CLASSEFISCAL", "CLASSEFISCAL",
           {
               {"CLASSEFISCAL", Smallint, NotNull},
           });

  // The three DEBITO tables are built alike, but the key column has a different name in each:
  // CHAVEDEBITOEST, CHAVEDEBITOFED and CHAVEDEBITOMUN. Each has its own numbering, so a key value
  // means nothing without knowing its table.
  db.table("DEBITOESTADUAL", "CODIGOEMPRESA, CHAVEDEBITOEST",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVEDEBITOEST", Integer, NotNull},
               {"VALORDEBITO", Numeric(14, 2)},
           });

  // Numeric(14, 2) stores exact cents with up to twelve digits before the point, so the highest
  // amount is 999,999,999,999.99. The other amount columns in this function use the same type.
  db.table("DEBITOFEDERAL", "CODIGOEMPRESA, CHAVEDEBITOFED",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVEDEBITOFED", Integer, NotNull},
               {"VALORDEBITO", Numeric(14, 2)},
               {"CODIGOESTAB", Smallint},
               {"CODIGOIMPOSTO", Integer},
               {"VARIACAOIMPOSTO", Smallint},
               {"DATAVENCIMENTO", Date},
               {"SITUACAODEBITO", Smallint},
               {"OBSERVDEBITO", Varchar(200)},
               {"FORMADEBITO", Smallint},
           });
  // The view reads DEBITOFEDERAL and can't be created before it, which is why it is passed as a
  // callback. The lambda captures nothing, so it holds no reference to anything in this function.
  db.last([](TnDMConvBase& dm) {
    // Rows with a null FORMADEBITO are left out as well, since null <> 1 is not true in SQL: a
    // debt with 2 shows up, one with 1 or null doesn't. The view names its three columns one by
    // one, so columns added to the table won't appear in it by themselves.
    dm.CriarVisao("DEBITOFEDERALDARF",
                  "select CODIGOEMPRESA, CHAVEDEBITOFED, VALORDEBITO from DEBITOFEDERAL where FORMADEBITO <> 1");
  });

  db.table("DEBITOMUNICIPAL", "CODIGOEMPRESA, CHAVEDEBITOMUN",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVEDEBITOMUN", Integer, NotNull},
               {"VALORDEBITO", Numeric(14, 2)},
           });

  // The number and series are text, so leading zeros and letters survive, and they sort as text:
  // "10" comes before "9". They aren't part of the key, so the table itself doesn't stop the same
  // number from being entered twice.
  db.table("DUPLICATAENT", "CODIGOEMPRESA, CHAVEDUPLICATAENT",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVEDUPLICATAENT", Numeric(10), NotNull},
               {"CODIGOPESSOA", Integer},
               {"NUMERODUPLICATAENT", Varchar(20)},
               {"SERIEDUPLICATAENT", Varchar(4)},
           });

  db.table("DUPLICATASAI", "CODIGOEMPRESA, CHAVEDUPLICATASAI",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVEDUPLICATASAI", Numeric(10), NotNull},
               {"CODIGOESTAB", Smallint},
               {"NUMERODUPLICATASAI", Varchar(20)},
               {"SERIEDUPLICATASAI", Varchar(4)},
           });

  db.table("EFDAJUSTEBASECALCCONTRIBAPUR", "CODIGOEMPRESA, CODIGOESTAB, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"SEQ", Smallint, NotNull},
           });

  // SEQ numbers the adjustments within an establishment. VALORAJUSTE exists both here and in the
  // detail table, and no constraint makes the details add up to this amount.
  db.table("EFDAJUSTEPISCOFINS", "CODIGOEMPRESA, CODIGOESTAB, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"SEQ", Smallint, NotNull},
               {"VALORAJUSTE", Numeric(14, 2)},
           });

  db.table("EFDAJUSTEPISCOFINSDET", "CODIGOEMPRESA, CODIGOESTAB, SEQAJUSTE, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"SEQAJUSTE", Smallint, NotNull},
               {"SEQ", Smallint, NotNull},
               {"VALORAJUSTE", Numeric(14, 2)},
           });
  // SEQAJUSTE points to the parent's SEQ, while the detail's own SEQ numbers its lines, so the
  // parent columns must be named. Lines (1, 1, 3, 1) and (1, 1, 3, 2) both belong to adjustment 3
  // of company 1, establishment 1. Linking SEQ to SEQ would attach them to adjustments 1 and 2.
  db.foreignKey("EFDAJUSTEPISCOFINSDET", "FKEFDAJDETEFDAJUSTE", "CODIGOEMPRESA, CODIGOESTAB, SEQAJUSTE",
                "EFDAJUSTEPISCOFINS", "CODIGOEMPRESA, CODIGOESTAB, SEQ");

  db.table("EFDF100DEMAISDOC", "CODIGOEMPRESA, CODIGOESTAB, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"SEQ", Integer, NotNull},
           });

  // Has the same key as TOTALEFD: company, date and tax type. The table after it adds CODIGOESTAB
  // to split the figures by establishment, as TOTALEFDESTAB does for TOTALEFD.
  db.table("EFDSALDORETIDO", "CODIGOEMPRESA, DATATOTAL, TIPOIMPOSTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"DATATOTAL", Date, NotNull},
               {"TIPOIMPOSTO", Smallint, NotNull},
           });

  db.table("EFDSALDORETIDOESTAB", "CODIGOEMPRESA, CODIGOESTAB, DATATOTAL, TIPOIMPOSTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"DATATOTAL", Date, NotNull},
               {"TIPOIMPOSTO", Smallint, NotNull},
           });

  // CODIGOPRODUTO is Numeric(15) wherever it occurs in this function, matching PRODUTO. SEQ allows
  // several rows for one product in an establishment.
  db.table("GRADETRIBUTARIA", "CODIGOEMPRESA, CODIGOESTAB, CODIGOPRODUTO, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CODIGOPRODUTO", Numeric(15), NotNull},
               {"SEQ", Integer, NotNull},
           });

  db.table("GRUPOPRODUTO", "CODIGOEMPRESA, CODIGOGRUPOPRODUTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOGRUPOPRODUTO", Smallint, NotNull},
           });

  // CHAVELCTOFISENT is Numeric(10), so it can reach 9,999,999,999 and doesn't fit a 32-bit
  // integer, which ends at 2,147,483,647. The document number, kind and series are ordinary
  // optional columns: the key doesn't prevent two entries for the same document.
  db.table("LCTOFISENT", "CODIGOEMPRESA, CHAVELCTOFISENT",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISENT", Numeric(10), NotNull},
               {"CODIGOESTAB", Smallint},
               {"CODIGOPESSOA", Integer},
               {"NUMERONF", Integer},
               {"ESPECIENF", Varchar(5)},
               {"SERIENF", Varchar(4)},
               {"SUBSERIENF", Varchar(3)},
               {"COMPLHIST", Varchar(300)},
           });

  db.table("LCTOFISENTCCUSTOTABCTB", "CODIGOEMPRESA, CHAVELCTOFISENT, CODIGOTABCTBFIS, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISENT", Numeric(10), NotNull},
               {"CODIGOTABCTBFIS", Smallint, NotNull},
               {"SEQ", Smallint, NotNull},
           });
  // Both foreign keys of this table start with the same CODIGOEMPRESA column, so the entry and the
  // TABELACTBFIS row it is linked to must belong to the same company.
  db.foreignKey("LCTOFISENTCCUSTOTABCTB", "LCTOFISENTCCTABCTBLCTOFISENT", "CODIGOEMPRESA, CHAVELCTOFISENT",
                "LCTOFISENT");
  // TABELACTBFIS is declared much further down, so this constraint can only be created once the
  // tables are in place.
  db.foreignKey("LCTOFISENTCCUSTOTABCTB", "LCTOFISENTCCTABCTBTABCTBFIS", "CODIGOEMPRESA, CODIGOTABCTBFIS",
                "TABELACTBFIS");

  // The key ends in CODIGOCFOP, so an entry has at most one row per CFOP and amounts for the same
  // code have to be added up in it. LCTOFISSAICFOP uses SEQ there instead, so code written for one
  // table doesn't carry over to the other unchanged.
  db.table("LCTOFISENTCFOP", "CODIGOEMPRESA, CHAVELCTOFISENT, CODIGOCFOP",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISENT", Numeric(10), NotNull},
               {"CODIGOCFOP", Integer, NotNull},
           });

  db.table("LCTOFISENTCOMPL", "CODIGOEMPRESA, CHAVELCTOFISENT, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISENT", Numeric(10), NotNull},
               {"SEQ", Smallint, NotNull},
           });

  // SEQ is a Smallint, which limits a document to 32,767 lines if numbering starts at 1.
  db.table("LCTOFISENTPRODUTO", "CODIGOEMPRESA, CHAVELCTOFISENT, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISENT", Numeric(10), NotNull},
               {"SEQ", Smallint, NotNull},
           });

  // Has a key of its own, CHAVELCTOFISENTRETIDO, and doesn't reuse CHAVELCTOFISENT. The
  // counterpart LCTOFISSAIRETIDO is keyed by CHAVELCTOFISSAI and so holds at most one row per
  // document.
  db.table("LCTOFISENTRETIDO", "CODIGOEMPRESA, CHAVELCTOFISENTRETIDO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISENTRETIDO", Numeric(10), NotNull},
               {"VALORIRRF", Numeric(14, 2)},
           });

  // A reference can go to an entry or to an exit, each through its own optional column. No
  // constraint checks that exactly one is filled or that the document referred to exists, so
  // readers have to cope with both cases.
  db.table("LCTOFISENTSPEDC113", "CODIGOEMPRESA, CHAVELCTOFISENT, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISENT", Numeric(10), NotNull},
               {"SEQ", Smallint, NotNull},
               {"CHAVELCTOFISENTREF", Numeric(10)},
               {"CHAVELCTOFISSAIREF", Numeric(10)},
           });

  db.table("LCTOFISENTSPEDC120", "CODIGOEMPRESA, CHAVELCTOFISENT, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISENT", Numeric(10), NotNull},
               {"SEQ", Smallint, NotNull},
               {"NUMDOCIMP", Varchar(12)},
           });

  // One row for each combination of CFOP, CST and rate within an entry: the same CFOP and CST at
  // 18.00 and at 12.00 make two rows. Since the rate is part of the key it can't be null, so a
  // missing rate has to be stored as a number such as 0. An exact decimal type also makes the key
  // compare reliably, which a floating-point rate would not.
  db.table("LCTOFISENTSPEDC191", "CODIGOEMPRESA, CHAVELCTOFISENT, CODIGOCFOP, CST, ALIQIMPOSTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISENT", Numeric(10), NotNull},
               {"CODIGOCFOP", Integer, NotNull},
               {"CST", Smallint, NotNull},
               {"ALIQIMPOSTO", Numeric(5, 2), NotNull},
               {"VALORFCP", Numeric(14, 2)},
           });

  // There is no SEQ in the key, so an entry has either one row here or none.
  db.table("LCTOFISENTSPEDC500", "CODIGOEMPRESA, CHAVELCTOFISENT",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISENT", Numeric(10), NotNull},
               {"VALORFORNECIDO", Numeric(14, 2)},
           });

  db.table("LCTOFISENTSUBTRIBUT", "CODIGOEMPRESA, CHAVELCTOFISENT, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISENT", Numeric(10), NotNull},
               {"SEQ", Smallint, NotNull},
           });

  // CHAVENFESAI has room for the 44 digits of an NF-e access key. It has to be text, since a
  // number of that length fits no ordinary integer type and leading zeros would be lost. It is
  // optional and not unique by any rule declared here.
  db.table("LCTOFISSAI", "CODIGOEMPRESA, CHAVELCTOFISSAI",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISSAI", Numeric(10), NotNull},
               {"CODIGOESTAB", Smallint},
               {"NUMERONF", Integer},
               {"ESPECIENF", Varchar(5)},
               {"SERIENF", Varchar(4)},
               {"SUBSERIENF", Varchar(3)},
               {"CHAVENFESAI", Varchar(44)},
               {"COMPLHIST", Varchar(300)},
           });

  db.table("LCTOFISSAICCUSTOTABCTB", "CODIGOEMPRESA, CHAVELCTOFISSAI, CODIGOTABCTBFIS, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISSAI", Numeric(10), NotNull},
               {"CODIGOTABCTBFIS", Smallint, NotNull},
               {"SEQ", Smallint, NotNull},
           });
  // As on the entry side, the shared CODIGOEMPRESA keeps the document and its TABELACTBFIS row
  // within one company. No onDelete option is passed, so don't rely on the deletion of a document
  // to clear these rows.
  db.foreignKey("LCTOFISSAICCUSTOTABCTB", "LCTOFISSAICCTABCTBLCTOFISSAI", "CODIGOEMPRESA, CHAVELCTOFISSAI",
                "LCTOFISSAI");
  db.foreignKey("LCTOFISSAICCUSTOTABCTB", "LCTOFISSAICCTABCTBTABCTBFIS", "CODIGOEMPRESA, CODIGOTABCTBFIS",
                "TABELACTBFIS");

  // Keyed by SEQ, so the number of rows per document isn't bound to the number of distinct codes.
  // CODIGOESTAB is also a column of LCTOFISSAI, and nothing declared here keeps the two equal.
  db.table("LCTOFISSAICFOP", "CODIGOEMPRESA, CHAVELCTOFISSAI, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISSAI", Numeric(10), NotNull},
               {"SEQ", Smallint, NotNull},
               {"CODIGOESTAB", Smallint},
               {"DATALCTOFIS", Date},
               {"TIPOIMPOSTO", Smallint},
           });

  db.table("LCTOFISSAICOMPL", "CODIGOEMPRESA, CHAVELCTOFISSAI, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISSAI", Numeric(10), NotNull},
               {"SEQ", Smallint, NotNull},
               {"CODIGOOPERACAOFIS", Numeric(10)},
           });

  // Two counters make up the key below the document: SEQEXPORT and, within it, SEQEXPENT. SEQ
  // isn't part of the key, unlike in the neighbouring tables. It stands next to CHAVELCTOFISENT,
  // and together with the company the two have the same types as the key of LCTOFISENTPRODUTO,
  // though no foreign key is declared.
  db.table("LCTOFISSAIEXPENT", "CODIGOEMPRESA, CHAVELCTOFISSAI, SEQEXPORT, SEQEXPENT",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISSAI", Numeric(10), NotNull},
               {"SEQEXPORT", Smallint, NotNull},
               {"SEQEXPENT", Smallint, NotNull},
               {"SEQSAI", Smallint},
               {"CHAVELCTOFISENT", Numeric(10)},
               {"SEQ", Smallint},
           });

  // CODIGOESTAB and DATALCTOFIS are stored on the line itself, so lines can be filtered by
  // establishment and date without joining the document. Whoever moves a document to another
  // establishment has to update its lines as well.
  db.table("LCTOFISSAIPRODUTO", "CODIGOEMPRESA, CHAVELCTOFISSAI, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISSAI", Numeric(10), NotNull},
               {"SEQ", Smallint, NotNull},
               {"CODIGOESTAB", Smallint},
               {"DATALCTOFIS", Date},
               {"CODIGOPRODUTO", Numeric(15)},
           });

  db.table("LCTOFISSAIRETIDO", "CODIGOEMPRESA, CHAVELCTOFISSAI",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISSAI", Numeric(10), NotNull},
               {"VALORIRRF", Numeric(14, 2)},
           });

  // Mirrors LCTOFISENTSPEDC113: both reference columns are there, so an exit too can refer to an
  // entry or to another exit.
  db.table("LCTOFISSAISPEDC113", "CODIGOEMPRESA, CHAVELCTOFISSAI, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISSAI", Numeric(10), NotNull},
               {"SEQ", Smallint, NotNull},
               {"CHAVELCTOFISENTREF", Numeric(10)},
               {"CHAVELCTOFISSAIREF", Numeric(10)},
           });

  // Same key pattern as LCTOFISENTSPEDC191, so a second row with the same CFOP, CST and rate is
  // refused and its amounts must be merged into the first.
  db.table("LCTOFISSAISPEDC191", "CODIGOEMPRESA, CHAVELCTOFISSAI, CODIGOCFOP, CST, ALIQIMPOSTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISSAI", Numeric(10), NotNull},
               {"CODIGOCFOP", Integer, NotNull},
               {"CST", Smallint, NotNull},
               {"ALIQIMPOSTO", Numeric(5, 2), NotNull},
               {"VALORFCP", Numeric(14, 2)},
           });

  db.table("LCTOFISSAISPEDC500", "CODIGOEMPRESA, CHAVELCTOFISSAI",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISSAI", Numeric(10), NotNull},
               {"VALORFORNECIDO", Numeric(14, 2)},
           });

  db.table("LCTOFISSAISUBTRIBUT", "CODIGOEMPRESA, CHAVELCTOFISSAI, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISSAI", Numeric(10), NotNull},
               {"SEQ", Smallint, NotNull},
           });

  // A product can have one row per establishment and date. Recording it again for the same date
  // means updating that row, not inserting another.
  db.table("LCTOINV", "CODIGOEMPRESA, CODIGOESTAB, DATAINV, CODIGOPRODUTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"DATAINV", Date, NotNull},
               {"CODIGOPRODUTO", Numeric(15), NotNull},
               {"VALORMEDIOBCICMSST", Numeric(14, 2)},
               {"VALORMEDIOFCP", Numeric(14, 2)},
               {"VALORMEDIOICMS", Numeric(14, 2)},
               {"VALORMEDIOICMSST", Numeric(14, 2)},
           });

  // The code is text because SPED document models include values such as 01 and 1B, which a number
  // couldn't hold.
  db.table("MODELODOCUMENTOSPED", "CODIGOMODELO",
           {
               {"CODIGOMODELO", Varchar(2), NotNull},
               {"DESCRMODELO", Varchar(100)},
           });

  // SIGLAESTADO isn't in the key, so a code can belong to one state only and has a single period.
  db.table("MOTIVORESTCOMPLSPED", "CODMOTIVORESTCOMPLSPED",
           {
               {"CODMOTIVORESTCOMPLSPED", Varchar(5), NotNull},
               {"DESCRICAO", Varchar(500)},
               {"SIGLAESTADO", Char(2)},
               {"DATAINICIAL", Date},
               {"DATAFINAL", Date},
           });

  // NCM codes can start with a zero, so they are text here and in NCMIMPOSTOSSIMPLES. Both columns
  // have the same length, and comparing them as numbers would lose that zero.
  db.table("NCM", "CODIGONCM",
           {
               {"CODIGONCM", Varchar(12), NotNull},
           });

  db.table("NCMIMPOSTOSSIMPLES", "CODIGOEMPRESA, CODIGONCM, CODIGOIMPOSTO, VARIACAOIMPOSTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGONCM", Varchar(12), NotNull},
               {"CODIGOIMPOSTO", Integer, NotNull},
               {"VARIACAOIMPOSTO", Smallint, NotNull},
           });

  db.table("OPCAOCONTPATRONAL", "CODIGOEMPRESA, DATAINICIAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
           });

  // The date in the key lets an establishment keep a history of options, one row per date. There
  // is no end date in the table, so a period can only be told from the next row's date.
  db.table("OPCAOEFD", "CODIGOEMPRESA, CODIGOESTAB, DATAEFD",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"DATAEFD", Date, NotNull},
               {"RECEITAENQUADEXCLUSAOBC", Smallint},
           });

  // The OPCAOICMS tables share one layout, but the date column carries the state in its name, as
  // in DATAICMSES or DATAICMSMG. Code that handles several states has to change the column name
  // along with the table name.
  db.table("OPCAOICMSES", "CODIGOEMPRESA, CODIGOESTAB, DATAICMSES",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"DATAICMSES", Date, NotNull},
           });

  db.table("OPCAOICMSMG", "CODIGOEMPRESA, CODIGOESTAB, DATAICMSMG",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"DATAICMSMG", Date, NotNull},
           });

  db.table("OPCAOICMSRJ", "CODIGOEMPRESA, CODIGOESTAB, DATAICMSRJ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"DATAICMSRJ", Date, NotNull},
           });

  db.table("OPCAOICMSRN", "CODIGOEMPRESA, CODIGOESTAB, DATAICMSRN",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"DATAICMSRN", Date, NotNull},
           });

  db.table("OPCAOICMSSC", "CODIGOEMPRESA, CODIGOESTAB, DATAICMSSC",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"DATAICMSSC", Date, NotNull},
           });

  db.table("OPCAOICMSSP", "CODIGOEMPRESA, CODIGOESTAB, DATAICMSSP",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"DATAICMSSP", Date, NotNull},
           });

  db.table("OPCAOSSIMPLESFEDERAL", "CODIGOEMPRESA, DATAINICIAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
           });

  // The date comes before CODIGOESTAB in the key, so the rows of all establishments for one date
  // of a company lie together. The date column is called DATASSIMPLESFEDERAL here but DATAINICIAL
  // in OPCAOSSIMPLESFEDERAL, so a join has to name both.
  db.table("OPCAOSSIMPLESFEDERALRED", "CODIGOEMPRESA, DATASSIMPLESFEDERAL, CODIGOESTAB",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"DATASSIMPLESFEDERAL", Date, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CODTABSSREDICMS", Integer},
               {"CODTABSSMAJICMS", Integer},
               {"CODTABSSMAJISSQN", Integer},
               {"CODTABSSREDISSQN", Integer},
           });

  db.table("ORIGEMPRODUTO", "CODIGOORIGEMPRODUTO",
           {
               {"CODIGOORIGEMPRODUTO", Smallint, NotNull},
           });

  // This table and the other OUTRAOPERACAO tables have the same five key columns. SEQ tells apart
  // several amounts for one operation on the same day.
  db.table("OUTRAOPERACAODIFALFCP", "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
               {"DATALCTOFIS", Date, NotNull},
               {"SEQ", Smallint, NotNull},
           });

  // The amount is called VALOR here and in OUTRAOPERACAOICMSMS, but VALOROUTRAOPERACAOFIS in the
  // other tables of the family that have one. A query over the family needs the right name for
  // each table.
  db.table("OUTRAOPERACAOFIS", "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
               {"DATALCTOFIS", Date, NotNull},
               {"SEQ", Smallint, NotNull},
               {"VALOR", Numeric(14, 2)},
           });
  // The reference has no company in it, so the codes in OPERACAOFIS are common to all companies.
  // Within the OUTRAOPERACAO family only this table and OUTRAOPERACAOICMSMS declare such a key. In
  // the others the database doesn't check the code.
  db.foreignKey("OUTRAOPERACAOFIS", "FKOUTRAOPERACAOFISOPE", "CODIGOOPERACAOFIS", "OPERACAOFIS");

  db.table("OUTRAOPERACAOICMSES", "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
               {"DATALCTOFIS", Date, NotNull},
               {"SEQ", Smallint, NotNull},
               {"VALOROUTRAOPERACAOFIS", Numeric(14, 2)},
           });

  db.table("OUTRAOPERACAOICMSGO", "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
               {"DATALCTOFIS", Date, NotNull},
               {"SEQ", Smallint, NotNull},
               {"VALOROUTRAOPERACAOFIS", Numeric(14, 2)},
           });

  db.table("OUTRAOPERACAOICMSMG", "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
               {"DATALCTOFIS", Date, NotNull},
               {"SEQ", Smallint, NotNull},
               {"VALOROUTRAOPERACAOFIS", Numeric(14, 2)},
           });

  db.table("OUTRAOPERACAOICMSMS", "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
               {"DATALCTOFIS", Date, NotNull},
               {"SEQ", Smallint, NotNull},
               {"VALOR", Numeric(14, 2)},
           });
  db.foreignKey("OUTRAOPERACAOICMSMS", "FKOUTRAOPERACAOICMSMSOPE", "CODIGOOPERACAOFIS", "OPERACAOFIS");

  // Same layout as its neighbours plus ORIGEMDADO, an optional column that the other OUTRAOPERACAO
  // tables don't have.
  db.table("OUTRAOPERACAOICMSRJ", "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
               {"DATALCTOFIS", Date, NotNull},
               {"SEQ", Smallint, NotNull},
               {"VALOROUTRAOPERACAOFIS", Numeric(14, 2)},
               {"ORIGEMDADO", Smallint},
           });

  db.table("OUTRAOPERACAOSUBTRIBUT", "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
               {"DATALCTOFIS", Date, NotNull},
               {"SEQ", Smallint, NotNull},
               {"VALOROUTRAOPERACAOFIS", Numeric(14, 2)},
           });

  db.table("PRODUTO", "CODIGOEMPRESA, CODIGOPRODUTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPRODUTO", Numeric(15), NotNull},
               {"CODITEMIPM", Varchar(60)},
           });

  // Translates a supplier's product code into the company's own. CODIGOPESSOA is in the key, so
  // two suppliers may use the same code for different products, while one supplier's code leads to
  // a single product. CODIGOPRODUTO is optional, so a lookup can find a row and still yield no
  // product.
  db.table("RELACPRODUTOFORNEC", "CODIGOEMPRESA, CODIGOPESSOA, CODIGOPRODUTOFORNEC",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPESSOA", Integer, NotNull},
               {"CODIGOPRODUTOFORNEC", Varchar(60), NotNull},
               {"CODIGOPRODUTO", Numeric(15)},
           });

  db.table("RELACSERVICONATUREZA", "CODIGOEMPRESA, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"SEQ", Integer, NotNull},
               {"CODIGOCFOP", Integer},
           });

  // UNIDADE completes the key, so a product has one row for each unit and the same unit can't be
  // entered twice.
  db.table("SPEDFIS0220", "CODIGOEMPRESA, CODIGOPRODUTO, UNIDADE",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPRODUTO", Numeric(15), NotNull},
               {"UNIDADE", Varchar(6), NotNull},
           });

  // CODIGOOBS has the same type as in ANEXORSAJUSTESPED. The key there is this one plus SEQ, so
  // several adjustments can share an observation, though no foreign key enforces the link.
  db.table("SPEDFIS0460", "CODIGOEMPRESA, CODIGOOBS",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOOBS", Varchar(6), NotNull},
           });

  // Parent of SPEDFISK301 and SPEDFISK302. It is identified by two dates, and both must match for
  // a child row to belong to it.
  db.table("SPEDFISK300", "CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, DATARECONHECPROD",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"DATALCTOFIS", Date, NotNull},
               {"DATARECONHECPROD", Date, NotNull},
           });

  db.table("SPEDFISK301", "CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, DATARECONHECPROD, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"DATALCTOFIS", Date, NotNull},
               {"DATARECONHECPROD", Date, NotNull},
               {"SEQ", Smallint, NotNull},
           });
  // The four key columns of the parent recur in the child under the same names, so the parent
  // columns needn't be listed. The parent row has to be inserted first. SEQ numbers the rows
  // within this table only, so SPEDFISK302 may use the same numbers.
  db.foreignKey("SPEDFISK301", "SPEDFISK301300", "CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, DATARECONHECPROD",
                "SPEDFISK300");

  db.table("SPEDFISK302", "CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, DATARECONHECPROD, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"DATALCTOFIS", Date, NotNull},
               {"DATARECONHECPROD", Date, NotNull},
               {"SEQ", Smallint, NotNull},
           });
  db.foreignKey("SPEDFISK302", "SPEDFISK302300", "CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, DATARECONHECPROD",
                "SPEDFISK300");

  // An establishment can have one row per state. DIAVENCIMENTO is a plain Integer without a range
  // check, so whoever turns it into a date has to allow for months that are too short.
  db.table("SUBTRIBUTINSCRESTAD", "CODIGOEMPRESA, CODIGOESTAB, SIGLAESTADO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"SIGLAESTADO", Char(2), NotNull},
               {"DIAVENCIMENTO", Integer},
           });

  db.table("TABELACTBFIS", "CODIGOEMPRESA, CODIGOTABCTBFIS",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOTABCTBFIS", Smallint, NotNull},
               {"DESCRTABCTBFIS", Varchar(100)},
           });

  // Links TABELACTBFIS to operations, many to many. The key covers all three columns, so a pair
  // can be linked only once per company.
  db.table("TABELACTBFISOPEFIS", "CODIGOEMPRESA, CODIGOTABCTBFIS, CODIGOOPERACAOFIS",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOTABCTBFIS", Smallint, NotNull},
               {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
           });
  // Of the two parents, OPERACAOFIS is found by the code alone and TABELACTBFIS by company and
  // code, so the tables are kept per company while the operations are shared.
  db.foreignKey("TABELACTBFISOPEFIS", "FKTABELACTBFISOPEFISOPE", "CODIGOOPERACAOFIS", "OPERACAOFIS");
  db.foreignKey("TABELACTBFISOPEFIS", "FKTABELACTBFISOPEFISTAB", "CODIGOEMPRESA, CODIGOTABCTBFIS", "TABELACTBFIS");

  db.table("TABELAINCIDENCIAMARCA", "CODIGOTABINCIDMARCA",
           {
               {"CODIGOTABINCIDMARCA", Integer, NotNull},
               {"DESCRTABINCIDMARCA", Varchar(100)},
           });

  db.table("TABELASPED", "CODIGOTABSPED",
           {
               {"CODIGOTABSPED", Varchar(20), NotNull},
               {"DESCRTABSPED", Varchar(255)},
               {"CODIGOTABSPEDGRUPO", Varchar(20)},
               {"TIPOREGISTRO", Smallint},
               {"ORIGEMDADO", Smallint},
           });
  // CODIGOTABSPEDGRUPO may be null, and a null isn't checked by the foreign key, so a table
  // without a group is accepted. Any other value must exist in TABELASPEDGRUPO, which is declared
  // just below and has to be filled first.
  db.foreignKey("TABELASPED", "FKTABELASPEDGRUPO", "CODIGOTABSPEDGRUPO", "TABELASPEDGRUPO");

  db.table("TABELASPEDGRUPO", "CODIGOTABSPEDGRUPO",
           {
               {"CODIGOTABSPEDGRUPO", Varchar(20), NotNull},
               {"DESCRTABSPEDGRUPO", Varchar(255)},
           });

  // Periods of validity for a TABELASPED row. ESCRITURACAOFIM is optional, so a period can be left
  // without an end, and a test such as "date <= ESCRITURACAOFIM" needs a separate case for null.
  // The key only refuses two periods with the same start. It doesn't detect periods that overlap.
  db.table("TABELASPEDVIGENCIA", "CODIGOTABSPED, ESCRITURACAOINI",
           {
               {"CODIGOTABSPED", Varchar(20), NotNull},
               {"ESCRITURACAOINI", Date, NotNull},
               {"ESCRITURACAOFIM", Date},
               {"NCMTABSPED", Varchar(255)},
           });
  db.foreignKey("TABELASPEDVIGENCIA", "FKTABELASPEDVIGENCIA", "CODIGOTABSPED", "TABELASPED");

  db.table("TABSSIMPLES", "CODIGO",
           {
               {"CODIGO", Integer, NotNull},
               {"DESCRICAO", Varchar(100)},
               {"TIPO", Smallint},
               {"ANOBASE", Smallint},
           });

  // The totals come in pairs, one table per company and one with ESTAB at the end of its name that
  // adds CODIGOESTAB to the key. Nothing in the schema makes the establishment rows add up to the
  // company row, so both have to be written together.
  db.table("TOTALEFD", "CODIGOEMPRESA, DATATOTAL, TIPOIMPOSTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"DATATOTAL", Date, NotNull},
               {"TIPOIMPOSTO", Smallint, NotNull},
           });

  // The period column is COMPETENCIA here but DATATOTAL in TOTALEFD, although both are dates.
  // QUANTBC is a Double, unlike the decimal amounts: sums can carry small rounding differences, so
  // compare them with a tolerance and not for equality.
  db.table("TOTALEFDCREDDET", "CODIGOEMPRESA, COMPETENCIA, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"COMPETENCIA", Date, NotNull},
               {"SEQ", Integer, NotNull},
               {"QUANTBC", Double},
           });

  db.table("TOTALEFDCREDDETESTAB", "CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"COMPETENCIA", Date, NotNull},
               {"SEQ", Integer, NotNull},
               {"QUANTBC", Double},
           });

  // Same key and QUANTBC type as TOTALEFDCREDDET, but SEQ is counted separately in each table, so
  // equal numbers don't link a row here to one there.
  db.table("TOTALEFDDEBITO", "CODIGOEMPRESA, COMPETENCIA, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"COMPETENCIA", Date, NotNull},
               {"SEQ", Integer, NotNull},
               {"QUANTBC", Double},
           });

  db.table("TOTALEFDDEBITOESTAB", "CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"COMPETENCIA", Date, NotNull},
               {"SEQ", Integer, NotNull},
               {"QUANTBC", Double},
           });

  db.table("TOTALEFDESTAB", "CODIGOEMPRESA, CODIGOESTAB, DATATOTAL, TIPOIMPOSTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"DATATOTAL", Date, NotNull},
               {"TIPOIMPOSTO", Smallint, NotNull},
           });

  db.table("TOTALICMSPR", "CODIGOEMPRESA, CODIGOESTAB, DATATOTAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"DATATOTAL", Date, NotNull},
           });
  // Points to CFGESTABFIS and not to ESTAB, so an establishment needs its fiscal configuration row
  // before a total can be stored for it.
  db.foreignKey("TOTALICMSPR", "TOTALICMSPRCFGESTABFIS", "CODIGOEMPRESA, CODIGOESTAB", "CFGESTABFIS");

  // This table and TOTALSSIMPLESFEDERALRESUMO have the same key, so for a company and COMPETENCIA
  // there is at most one row in each and a join on both columns doesn't multiply rows. No foreign
  // key ties them, so one can exist without the other.
  db.table("TOTALSSIMPLESFEDERALCALC", "CODIGOEMPRESA, COMPETENCIA",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"COMPETENCIA", Date, NotNull},
           });

  db.table("TOTALSSIMPLESFEDERALRESUMO", "CODIGOEMPRESA, COMPETENCIA",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"COMPETENCIA", Date, NotNull},
           });
}

}  // namespace host::baseline
