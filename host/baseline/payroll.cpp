/*
 * Describes the payroll tables to a Description: events, calculation periods, vacations,
 * terminations, health plans, unions, third parties and INSS compensations. Most data hangs on a
 * few repeated key columns: CODIGOEMPRESA for the company, CODIGOFUNCCONTR for the employee's
 * contract, CODIGOPERCALCULO for the calculation period and CODIGOEVENTO for the payroll event.
 * Detail tables repeat the whole key of their header and add a column such as SEQ. The connection
 * type, read through PegarTipoCon, changes two things: PostgreSQL gets two extra triggers, and SQL
 * Server gets a narrower INSSCOMP key. Tables without a declared foreign key depend on their
 * writers to keep such codes consistent.
 */
#include "baseline/areas.h"

namespace host::baseline {

void payroll(Description& db) {
  db.table("ANUIDADEHIST", "CODIGOANUIDADE, DATAINICIAL",
           {
               {"CODIGOANUIDADE", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
           });

  db.table("BENEFICIOQTDE", "CODIGOEMPRESA, CODIGOFUNCCONTR, COMPET",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"COMPET", Date, NotNull},
           });

  db.table("BENEFICIOQTDEDET", "CODIGOEMPRESA, CODIGOFUNCCONTR, COMPET, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"COMPET", Date, NotNull},
               {"SEQ", Smallint, NotNull},
           });
  // The detail key is the header key plus SEQ, so the first three columns serve as the foreign key
  // and the header must be written first.
  db.foreignKey("BENEFICIOQTDEDET", "FKBENFCIOQTDEDETBENEFICIOQTDE", "CODIGOEMPRESA, CODIGOFUNCCONTR, COMPET",
                "BENEFICIOQTDE");

  // ETAPA is part of the key, so one configuration can keep several rows for the same
  // establishment and month, one for each stage. GUIA may be null, so a row can be written before
  // it has a value there.
  db.table("CALCAUTOARQEDOC", "CODIGOCONFIG, CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, ETAPA",
           {
               {"CODIGOCONFIG", Integer, NotNull},
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"COMPETENCIA", Date, NotNull},
               {"ETAPA", Smallint, NotNull},
               {"GUIA", Varchar(50)},
           });

  // The key allows one row per event for an employee in a period. A second amount for the same
  // event has to be merged into that row or kept elsewhere.
  db.table("CALCULOEVENTO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, CODIGOEVENTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPERCALCULO", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"CODIGOEVENTO", Smallint, NotNull},
           });

  db.table("CARGO", "CODIGOCARGO",
           {
               {"CODIGOCARGO", Integer, NotNull},
               {"DESCRCARGO", Varchar(100)},
               {"DATAINICIAL", Date},
               {"CBO", Varchar(6)},
           });
  // CBO may be null, so a position can be saved without an occupation code, but a code that is
  // given must exist in the CBO table.
  db.foreignKey("CARGO", "FKCARGOCBO", "CBO", "CBO");

  // The flags ending in 1 and 2 are not complete pairs. ESTABILRESC goes with ESTABILRESC2, while
  // INDENTEMPOANTFGTS2 and FERIASVENC2 have no partner ending in 1, so column names cannot be
  // built by appending the digit. The two Numeric(5, 2) percentages reach 999.99 at most.
  db.table("CAUSADEMISSAO", "CODIGOCAUSA",
           {
               {"CODIGOCAUSA", Smallint, NotNull},
               {"DESCRCAUSA", Varchar(100)},
               {"CODIGOMOTIVODESLIG", Smallint},
               {"CODIGOSAQUE", Varchar(2)},
               {"TIPOAFASTSEFIP", Varchar(2)},
               {"TIPOAFASTRAIS", Varchar(2)},
               {"TIPOAFASTCAGED", Varchar(2)},
               {"CAUSAAFASTHOMOLOGNET", Varchar(3)},
               {"SALDOSALARIO1", Char(1)},
               {"SALDOSALARIO2", Char(1)},
               {"FIMCONTRANTECFUNC1", Char(1)},
               {"FIMCONTRANTECFUNC2", Char(1)},
               {"FIMCONTRANTECEMP1", Char(1)},
               {"FIMCONTRANTECEMP2", Char(1)},
               {"INDENTEMPOANTFGTS2", Char(1)},
               {"GRATIFRESC1", Char(1)},
               {"GRATIFRESC2", Char(1)},
               {"GRATIFMESANTDIS1", Char(1)},
               {"GRATIFMESANTDIS2", Char(1)},
               {"ESTABILRESC", Char(1)},
               {"ESTABILRESC2", Char(1)},
               {"AVISOPREVINDEN1", Char(1)},
               {"AVISOPREVINDEN2", Char(1)},
               {"AVISOPREVREAV1", Char(1)},
               {"AVISOPREVREAV2", Char(1)},
               {"FERIASVENC2", Char(1)},
               {"FERIASPROP1", Char(1)},
               {"FERIASPROP2", Char(1)},
               {"DECTERCSALPROP1", Char(1)},
               {"DECTERCSALPROP2", Char(1)},
               {"DECTERCSALINDEN1", Char(1)},
               {"DECTERCSALINDEN2", Char(1)},
               {"PERCMULTAFGTS", Numeric(5, 2)},
               {"DATALIMITEPERCADICMULTAFGTS", Date},
               {"PERCADICMULTAFGTS", Numeric(5, 2)},
               {"AVISOPREVIOPROP", Char(1)},
               {"TIPOCONTRHOMOLOGNET", Smallint},
               {"SEGURODESEMPR", Char(1)},
               {"EMITEGRFC", Char(1)},
           });

  // Table and key column share the name CBO, so queries that join it to CARGO, which has a CBO
  // column as well, need qualified names. The code is text, which keeps leading zeros.
  db.table("CBO", "CBO",
           {
               {"CBO", Varchar(6), NotNull},
               {"DESCRCBO", Varchar(150)},
               {"BASECALCCOTAAPR", Smallint},
           });

  db.table("CFGCALCAUTOCALCULO", "CODIGOCONFIG",
           {
               {"CODIGOCONFIG", Integer, NotNull},
               {"EVENTOSCALCAUTOGERAR", Varchar(100)},
           });

  // Keyed by company, unlike the neighbouring CFGCALCAUTO tables, which are keyed by CODIGOCONFIG;
  // a configuration number must not be used to look up a row here.
  db.table("CFGCALCAUTOGPS", "CODIGOEMPRESA",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"MODELOIMP", Varchar(1)},
           });

  // This table and the six CFGCALCAUTORR tables after it are described with nothing but
  // CODIGOCONFIG. A row therefore says no more than that the configuration is present in that
  // table, and each configuration can appear there once.
  db.table("CFGCALCAUTORRCALCULO", "CODIGOCONFIG",
           {
               {"CODIGOCONFIG", Integer, NotNull},
           });

  db.table("CFGCALCAUTORRGERCONTABEIS", "CODIGOCONFIG",
           {
               {"CODIGOCONFIG", Integer, NotNull},
           });

  db.table("CFGCALCAUTORRGPS", "CODIGOCONFIG",
           {
               {"CODIGOCONFIG", Integer, NotNull},
           });

  db.table("CFGCALCAUTORRGUIASFEDERAIS", "CODIGOCONFIG",
           {
               {"CODIGOCONFIG", Integer, NotNull},
           });

  db.table("CFGCALCAUTORRHOLERITE", "CODIGOCONFIG",
           {
               {"CODIGOCONFIG", Integer, NotNull},
           });

  db.table("CFGCALCAUTORRSEFIP", "CODIGOCONFIG",
           {
               {"CODIGOCONFIG", Integer, NotNull},
           });

  db.table("CFGCALCAUTORRSINDICAL", "CODIGOCONFIG",
           {
               {"CODIGOCONFIG", Integer, NotNull},
           });

  // A new set of values for a company is a new row with a later DATAINICIAL, so a reader has to
  // pick by date and not by company alone.
  db.table("CFGEMPRESAFPA", "CODIGOEMPRESA, DATAINICIAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"UTILPPP", Smallint},
               {"PERCPIS", Numeric(5, 2)},
           });

  db.table("CHEQUE", "CODIGOEMPRESA, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, NUMEROCHEQUE, CODIGOESTAB",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOBANCO", Smallint, NotNull},
               {"NUMEROAGENCIA", Smallint, NotNull},
               {"NUMEROCONTA", Varchar(20), NotNull},
               {"NUMEROCHEQUE", Integer, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"VALORCHEQUE", Numeric(14, 2)},
           });
  // The columns stand in a different order from the key of CHEQUE, with CODIGOESTAB second instead
  // of last. A foreign key pairs its columns with those of the parent by position, so this order
  // must not be changed to match the table's own key.
  db.foreignKey("CHEQUE", "FKCHEQUEESTABAGENCIA", "CODIGOEMPRESA, CODIGOESTAB, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA",
                "ESTABAGENCIA");

  db.table("DIRFREG2DET", "CODIGOEMPRESA, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"SEQ", Integer, NotNull},
           });

  db.table("EMPOPERADORAPLANOSAUDE", "CODIGOEMPRESA, CODIGOOUTEMPEMP",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOOUTEMPEMP", Integer, NotNull},
           });

  db.table("ESCALA", "CODIGOESCALA",
           {
               {"CODIGOESCALA", Integer, NotNull},
               {"TURNO", Smallint},
               {"CARGAHORDIARIA", Integer},
               {"CARGAHORSEMANAL", Integer},
               {"CARGAHORMENSAL", Integer},
               {"TABELAFERIADO", Smallint},
               {"HORARIOVARIAVEL", Smallint},
               {"DESCRESCALA", Varchar(100)},
           });

  db.table("ESTABCONTRIBSINDPER", "CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
           });

  db.table("ESTABILIDADE", "CODIGOESTABIL",
           {
               {"CODIGOESTABIL", Smallint, NotNull},
               {"DESCRESTABIL", Varchar(100)},
           });

  // The date comes before CODIGOSIND so that the first three columns are exactly the key of
  // ESTABCONTRIBSINDPER. One period of an establishment can thus list several unions, each of them
  // once.
  db.table("ESTABSIND", "CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, CODIGOSIND",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"CODIGOSIND", Smallint, NotNull},
           });
  db.foreignKey("ESTABSIND", "FKESTABSINDESTABCONTRIBSINDPER", "CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL",
                "ESTABCONTRIBSINDPER");

  db.table("ESTRUTURA", "CODIGOESTRUT",
           {
               {"CODIGOESTRUT", Varchar(20), NotNull},
               {"TIPOCONTA", Smallint},
               {"DESCRESTRUT", Varchar(100)},
               {"CODIGOEVENTOESOCIAL", Integer},
           });

  // One row per event, with no company column, so a change here reaches every company that uses
  // the event; EVENTOEMP holds what differs by company. REFEREVENTO is a Smallint here but
  // Numeric(14, 2) in the tables that assign events to companies and employees, so the columns
  // cannot be treated as the same value in spite of the name.
  db.table("EVENTO", "CODIGOEVENTO",
           {
               {"CODIGOEVENTO", Smallint, NotNull},
               {"CODIGOESTRUT", Varchar(30)},
               {"TIPOEVENTO", Smallint},
               {"GRAVAREVENTO", Smallint},
               {"EVENTOFORMARBASES", Smallint},
               {"DESCREVENTO", Varchar(100)},
               {"CODIGOEVENTOESOCIAL", Integer},
               {"INCIDESOCIALCP", Smallint},
               {"INCIDESOCIALIRRF", Smallint},
               {"INCIDESOCIALFGTS", Smallint},
               {"INCIDESOCIALCONTRSIND", Smallint},
               {"TIPOALTERACAOESOCIAL", Smallint},
               {"CODIGOEVENTOESOCIALDOMESTMEI", Integer},
               {"DATAHORALCTO", Timestamp},
               {"CODIGOUSUARIO", Smallint},
               {"DATAINICIAL", Date},
               {"CODIGOPROCED", Smallint},
               {"PROCEDPERSONALIZADO", Clob},
               {"REFEREVENTO", Smallint},
               {"VALORCALCULO", Numeric(14, 2)},
               {"VALORMIN", Numeric(14, 2)},
               {"VALORMAX", Numeric(14, 2)},
               {"CAMPORESCISAO", Smallint},
               {"CODIGOEVENTOHOMOLOGNET", Integer},
               {"INSSMENSAL", Smallint},
               {"INSS13", Smallint},
               {"INSSFERIAS", Smallint},
               {"INSSMENSALEMP", Smallint},
               {"INSS13EMP", Smallint},
               {"INSSFERIASEMP", Smallint},
               {"FGTSMENSAL", Smallint},
               {"FGTS13", Smallint},
               {"FGTSFERIAS", Smallint},
               {"IRRFMENSAL", Smallint},
               {"IRRF13", Smallint},
               {"IRRFFERIAS", Smallint},
               {"PISMENSAL", Smallint},
               {"PIS13", Smallint},
               {"BASESALFAMILIA", Smallint},
               {"PISFERIAS", Smallint},
               {"IRRFLUCRO", Smallint},
               {"BASEPENSAO", Char(1)},
               {"GERARESOCIAL", Char(1)},
               {"ORDEMCALCULO", Smallint},
               {"ORIGEMDADO", Smallint},
               {"SALFIXO", Smallint},
               {"NOTEVENTO", Char(1)},
               {"SALCONTRIB", Smallint},
               {"CLASSIFRESCISAO", Smallint},
               {"SALHORAEXTRA", Smallint},
               {"SALADIC", Smallint},
               {"SALCOMIS", Smallint},
               {"FORMAINFORMEDIRF", Smallint},
               {"LOCALINFORMEDIRF", Smallint},
               {"ORIGEMDADODIRF", Smallint},
               {"SAL1TERCFERIAS", Smallint},
               {"DESCRRENDISENTOOUT", Varchar(100)},
               {"REMUNCAGED", Smallint},
               {"REMUNERACAO", Smallint},
               {"REMUNRESCISAO", Smallint},
               {"REMUNSEGDESEMPPENANT", Smallint},
               {"CALCULOPROF", Smallint},
               {"REMUNSEGDESEMPULT", Smallint},
               {"DATACONFER", Date},
           });

  // Not to be confused with EVENTOEMPRESA below. This table is keyed by company, event and start
  // date, so STATUS and RATEIOTIPOAULA can change over time for the same event.
  db.table("EVENTOEMP", "CODIGOEMPRESA, CODIGOEVENTO, DATAINICIAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOEVENTO", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"STATUS", Smallint},
               {"RATEIOTIPOAULA", Char(1)},
           });

  // Keyed by SEQ and not by the event, so a company can have the same event several times, for
  // example once for each CODIGOCENTROCUSTO. CODIGOEVENTO may even be null.
  db.table("EVENTOEMPRESA", "CODIGOEMPRESA, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"SEQ", Smallint, NotNull},
               {"CODIGOEVENTO", Smallint},
               {"REFEREVENTO", Numeric(14, 2)},
               {"VALOREVENTO", Numeric(14, 2)},
               {"CODIGOOUTEMP", Integer},
               {"CODIGOCENTROCUSTO", Integer},
               {"CODIGOPROFTIPOAULA", Smallint},
               {"COMPETINICIAL", Date},
               {"COMPETFINAL", Date},
           });

  // The same layout as EVENTOEMPRESA, but one level down: CODIGOFUNCCONTR joins the key and
  // CODIGOBENEF is added. SEQ is counted within an employee, so SEQ 1 exists separately for each
  // contract.
  db.table("EVENTOFIXO", "CODIGOEMPRESA, CODIGOFUNCCONTR, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"SEQ", Smallint, NotNull},
               {"CODIGOEVENTO", Smallint},
               {"REFEREVENTO", Numeric(14, 2)},
               {"VALOREVENTO", Numeric(14, 2)},
               {"CODIGOOUTEMP", Integer},
               {"CODIGOCENTROCUSTO", Integer},
               {"CODIGOPROFTIPOAULA", Smallint},
               {"CODIGOBENEF", Smallint},
               {"COMPETINICIAL", Date},
               {"COMPETFINAL", Date},
           });

  // Has neither a company nor an employee column, so its values stand for the event in general.
  // SEQ lets one event have several rows, for instance with different month ranges.
  db.table("EVENTOFIXOPADRAO", "CODIGOEVENTO, SEQ",
           {
               {"CODIGOEVENTO", Smallint, NotNull},
               {"SEQ", Smallint, NotNull},
               {"REFEREVENTO", Numeric(14, 2)},
               {"VALOREVENTO", Numeric(14, 2)},
               {"COMPETINICIAL", Date},
               {"COMPETFINAL", Date},
           });

  // SEQUENCIA separates changes to an event that share the same DATAINICIAL. The INSS, FGTS and
  // IRRF columns are Char(1) here and Smallint in EVENTO, so copying a row from one table to the
  // other needs a conversion, while the INCIDESOCIAL columns have the same type in both.
  db.table("EVENTOHISTORICO", "CODIGOEVENTO, DATAINICIAL, SEQUENCIA",
           {
               {"CODIGOEVENTO", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"SEQUENCIA", Smallint, NotNull},
               {"DESCREVENTO", Varchar(100)},
               {"TIPOEVENTO", Smallint},
               {"CODIGOEVENTOESOCIAL", Integer},
               {"INCIDESOCIALCP", Smallint},
               {"INCIDESOCIALIRRF", Smallint},
               {"INCIDESOCIALFGTS", Smallint},
               {"INCIDESOCIALCONTRSIND", Smallint},
               {"TIPOALTERACAOESOCIAL", Smallint},
               {"CODIGOEVENTOESOCIALDOMESTMEI", Integer},
               {"DATAHORALCTO", Timestamp},
               {"CODIGOUSUARIO", Smallint},
               {"EVENTOMOTIVOALTERACAO", Char(1)},
               {"ALTERACAOESOCIAL", Char(1)},
               {"FGTS13", Char(1)},
               {"FGTSFERIAS", Char(1)},
               {"FGTSMENSAL", Char(1)},
               {"INSS13", Char(1)},
               {"INSS13EMP", Char(1)},
               {"INSSFERIAS", Char(1)},
               {"INSSFERIASEMP", Char(1)},
               {"INSSMENSAL", Char(1)},
               {"INSSMENSALEMP", Char(1)},
               {"IRRF13", Char(1)},
               {"IRRFFERIAS", Char(1)},
               {"IRRFLUCRO", Char(1)},
               {"IRRFMENSAL", Char(1)},
           });

  // Links events to calculation types, many to many. Both columns form the key, so a pair is
  // either present or absent and carries no further data.
  db.table("EVENTOTIPOCALC", "CODIGOEVENTO, CODIGOTIPOCALC",
           {
               {"CODIGOEVENTO", Smallint, NotNull},
               {"CODIGOTIPOCALC", Smallint, NotNull},
           });

  db.table("FAIXAVALORADICIONALHIST", "CODIGOFAIXAVALORADICIONAL, DATAINICIAL",
           {
               {"CODIGOFAIXAVALORADICIONAL", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
           });

  // The detail of a vacation event: it divides an event of FERIASEVENTO over vacation receipts,
  // class types and SEQ. Its columns also include the five that make up the key of RECIBOFERIAS.
  db.table("FERIASEVDCTO", "",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPERCALCULO", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"DATAINICIALFERIAS", Date, NotNull},
               {"SEQRECIBOFERIAS", Smallint, NotNull},
               {"CODIGOEVENTO", Smallint, NotNull},
               {"CODIGOPROFTIPOAULA", Smallint, NotNull},
               {"SEQ", Smallint, NotNull},
               {"VALOREVENTO", Numeric(14, 2)},
               {"COMPLEMENTAR", Char(1)},
           });
  // Several detail rows can share one FERIASEVENTO row, since the start dates and the receipt
  // number are not part of this link. COMPLEMENTAR may be null here though the parent requires it;
  // with a null the key is not checked, so a detail row must have the flag filled in for its
  // parent to be enforced.
  db.foreignKey("FERIASEVDCTO", "FKFERIASEVDCTOFERIASEVENTO",
                "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, CODIGOEVENTO, COMPLEMENTAR", "FERIASEVENTO");
  // Declared by its own call because that lets the constraint have a name of its own. The name is
  // FKFERIASEVDCTO although this is the primary key, so code that drops or looks up the constraint
  // must use that spelling. COMPLEMENTAR is left out, so two rows that differ only in that flag
  // collide.
  db.primaryKey(
      "FERIASEVDCTO", "FKFERIASEVDCTO",
      "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, DATAINICIAL, DATAINICIALFERIAS, SEQRECIBOFERIAS, CODIGOEVENTO, CODIGOPROFTIPOAULA, SEQ");

  // The key is that of CALCULOEVENTO plus COMPLEMENTAR, so an event can appear in the same period
  // once for each value of the flag.
  db.table("FERIASEVENTO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, CODIGOEVENTO, COMPLEMENTAR",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPERCALCULO", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"CODIGOEVENTO", Smallint, NotNull},
               {"COMPLEMENTAR", Char(1), NotNull},
           });

  db.table("FPRCBEXTRATO", "CODIGOEXTRATO",
           {
               {"CODIGOEXTRATO", Integer, NotNull},
               {"DESCREXTRATO", Varchar(100)},
           });

  db.table("FUNCPERCALCULO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPERCALCULO", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATASALARIO", Date},
               {"SEQCALCULO", Smallint},
               {"DATAPGTOFOLHA", Date},
           });
  // PostgreSQL alone gets this trigger. The lambda captures nothing and receives the TnDMConvBase
  // when it is called, so the trigger is created through db.last and not at this point of the
  // description.
  if (PegarTipoCon() == TTipoCon::PostgreSQL) {
    db.last([](TnDMConvBase& dm) {
      // In PostgreSQL a row trigger that runs before a delete has to return a row for the delete
      // to go ahead; returning null would silently skip it. Returning OLD therefore leaves the
      // delete as it was. Any logic added to the body must keep this return.
      dm.CriarTRIGGER("FUNCPERCALCULOBD", "FUNCPERCALCULO", TTipoEventoTrigger::Before, {TVincularComando::Delete},
                      "BEGIN RETURN OLD; END;");
    });
  }
  // DATASALARIO holds the start date of a salary record, so the parent columns are named to pair
  // it with DATAINICIAL. While it is null the link is not checked, and a period row can exist
  // before its salary is known.
  db.foreignKey("FUNCPERCALCULO", "FKFUNCPERCALCULOFUNCSALARIO", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATASALARIO",
                "FUNCSALARIO", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL");

  // DATAINICIAL is in the key, so an employee can join the same operator again later without
  // overwriting the earlier membership. DATAFINAL may be null for one that has no end set.
  db.table("FUNCPLANOSAUDE", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOOUTEMP, DATAINICIAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"CODIGOOUTEMP", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"DATAFINAL", Date},
               {"VALOR", Numeric(14, 2)},
               {"VALORBENFEMP", Numeric(14, 2)},
           });
  // CODIGOOUTEMP is a Smallint here, like the key of OUTRAEMPRESA. Tables that store it as an
  // Integer, such as OUTRAEMPPGTO, declare no link to OUTRAEMPRESA, so a type change has to cover
  // both sides of this one.
  db.foreignKey("FUNCPLANOSAUDE", "FKFUNCPLANOSAUDEOUTRAEMPRESA", "CODIGOOUTEMP", "OUTRAEMPRESA");

  db.table("FUNCPLANOSAUDEDEPEND", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOOUTEMP, DATAINICIAL, CODIGODEPEND",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"CODIGOOUTEMP", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"CODIGODEPEND", Smallint, NotNull},
               {"VALOR", Numeric(14, 2)},
               {"VALORBENFEMP", Numeric(14, 2)},
           });
  // A dependant belongs to one membership, not to the employee in general: when the employee
  // starts a plan with a new DATAINICIAL, the dependants need new rows with that date.
  db.foreignKey("FUNCPLANOSAUDEDEPEND", "FKFUNCPLANOSAUDEDEPENDPLANO",
                "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOOUTEMP, DATAINICIAL", "FUNCPLANOSAUDE");

  // DATA is the day of the expense and DATAINICIAL the start of the plan it belongs to. SEQ is in
  // the key and DATA is not, so several expenses may fall on the same day.
  db.table("FUNCPLANOSAUDEDESPESA", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOOUTEMP, DATAINICIAL, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"CODIGOOUTEMP", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"SEQ", Smallint, NotNull},
               {"DATA", Date, NotNull},
               {"VALOR", Numeric(14, 2)},
           });
  db.foreignKey("FUNCPLANOSAUDEDESPESA", "FKFUNCPLANOSAUDEDESPESAPLANO",
                "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOOUTEMP, DATAINICIAL", "FUNCPLANOSAUDE");

  db.table("GRUPOTABELACONTABIL", "CODIGOGRUPOTABELACONTABIL",
           {
               {"CODIGOGRUPOTABELACONTABIL", Smallint, NotNull},
               {"DESCRICAO", Varchar(100)},
           });

  db.table("HISTCALCULOMENSAL", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPERCALCULO", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATASALARIO", Date},
               {"CODIGOSIND", Smallint},
               {"DATASINDNORMATIVO", Date},
           });
  // The union's wage floor is found by union and start date, and DATASINDNORMATIVO stands for the
  // DATAINICIAL of SINDNORMATIVO. Both columns may be null, and one null is enough to leave the
  // pair unchecked.
  db.foreignKey("HISTCALCULOMENSAL", "FKHISTCALCULOMENSALNORMATIVO", "CODIGOSIND, DATASINDNORMATIVO", "SINDNORMATIVO",
                "CODIGOSIND, DATAINICIAL");
  // The same salary link as in FUNCPERCALCULO. Both tables also have the same three key columns,
  // so for one employee and period the two DATASALARIO values are stored separately and can
  // differ.
  db.foreignKey("HISTCALCULOMENSAL", "FKHISTCALCULOMENSALFUNCSAL", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATASALARIO",
                "FUNCSALARIO", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL");

  // Keeps the company events per calculation period, so later edits to EVENTOEMPRESA need not
  // alter what a past period used. The month range is not kept, since the period takes its place.
  // The period comes last in this key, unlike in HISTEVENTOFIXO, where it is second.
  db.table("HISTEVENTOEMPRESA", "CODIGOEMPRESA, SEQ, CODIGOPERCALCULO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"SEQ", Smallint, NotNull},
               {"CODIGOPERCALCULO", Smallint, NotNull},
               {"CODIGOEVENTO", Smallint},
               {"REFEREVENTO", Numeric(14, 2)},
               {"VALOREVENTO", Numeric(14, 2)},
               {"CODIGOOUTEMP", Integer},
               {"CODIGOCENTROCUSTO", Integer},
               {"CODIGOPROFTIPOAULA", Smallint},
           });

  // The counterpart of EVENTOFIXO for one period. It drops COMPETINICIAL and COMPETFINAL and adds
  // ORIGEMDADO, so a copy between the two tables has to name its columns.
  db.table("HISTEVENTOFIXO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPERCALCULO", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"SEQ", Smallint, NotNull},
               {"CODIGOEVENTO", Smallint},
               {"REFEREVENTO", Numeric(14, 2)},
               {"VALOREVENTO", Numeric(14, 2)},
               {"CODIGOOUTEMP", Integer},
               {"CODIGOCENTROCUSTO", Integer},
               {"CODIGOPROFTIPOAULA", Smallint},
               {"CODIGOBENEF", Smallint},
               {"ORIGEMDADO", Smallint},
           });

  // The key has the event but no SEQ, while EVENTOFIXOPADRAO allows several rows per event. There
  // is thus room for one standard value per event in a company's period. The company, absent from
  // the source table, is added here.
  db.table("HISTEVENTOFIXOPADRAO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOEVENTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPERCALCULO", Smallint, NotNull},
               {"CODIGOEVENTO", Smallint, NotNull},
               {"REFEREVENTO", Numeric(14, 2)},
               {"VALOREVENTO", Numeric(14, 2)},
           });

  // SQL Server is the one server where this key has not been widened yet.
  const TipoCampo compensationKey = PegarTipoCon() == TTipoCon::SQLServer ? Integer : Bigint;
  // The key column takes its type from compensationKey, Integer on SQL Server and Bigint
  // elsewhere. INSSCOMPDET uses the same constant, because the two sides of the foreign key
  // between them must have the same type; a change for one table has to go through the constant.
  db.table("INSSCOMP", "CODIGOEMPRESA, CODIGOINSSCOMP",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOINSSCOMP", compensationKey, NotNull},
               {"CODIGOESTAB", Smallint},
               {"CLASSIFORGAN", Varchar(20)},
               {"CODIGOOUTEMP", Smallint},
               {"CODIGOTABCTBCORRECAO", Smallint},
           });
  // CODIGOESTAB may be null, which leaves a compensation at company level and this key unchecked.
  db.foreignKey("INSSCOMP", "FKINSSCOMPESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");
  // Checked when both CODIGOESTAB and CLASSIFORGAN are filled. With an establishment but no
  // CLASSIFORGAN, the ESTAB key above still applies and this one does not.
  db.foreignKey("INSSCOMP", "FKINSSCOMPORGANOGRAMA", "CODIGOEMPRESA, CODIGOESTAB, CLASSIFORGAN", "ORGANOGRAMA");
  db.foreignKey("INSSCOMP", "FKINSSCOMPOUTRAEMPEMP", "CODIGOEMPRESA, CODIGOOUTEMP", "OUTRAEMPEMP");

  // One compensation is spread over several rows by ORDEM, COMPETCOMP and TIPOGPS. The amount and
  // its correction are separate columns, so a total has to add both and allow for nulls.
  db.table("INSSCOMPDET", "CODIGOEMPRESA, CODIGOINSSCOMP, ORDEM, COMPETCOMP, TIPOGPS",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOINSSCOMP", compensationKey, NotNull},
               {"ORDEM", Smallint, NotNull},
               {"COMPETCOMP", Date, NotNull},
               {"TIPOGPS", Smallint, NotNull},
               {"VALORCOMP", Numeric(14, 2)},
               {"VALORCORRECAO", Numeric(14, 2)},
           });
  // The one foreign key in this function that sets a delete rule: deleting a compensation also
  // deletes its detail rows. Code that removes an INSSCOMP row needs no separate delete for them,
  // and must not expect to read them afterwards.
  db.foreignKey("INSSCOMPDET", "FKINSSCOMPDETINSSCOMP", "CODIGOEMPRESA, CODIGOINSSCOMP", "INSSCOMP",
                {.onDelete = Cascade});

  // Header, trailer and managerial trailer layouts are stored as text of up to 2000 characters
  // each, in the row itself; a longer layout does not fit.
  db.table("LAYOUTARQCONTABILIZACAO", "CODIGOLAYOUTCONTABILIZACAO",
           {
               {"CODIGOLAYOUTCONTABILIZACAO", Smallint, NotNull},
               {"DESCRLAYOUT", Varchar(100)},
               {"NOMEARQ", Varchar(100)},
               {"TIPOARQ", Smallint},
               {"FORMATOARQUIVO", Char(1)},
               {"NATUREZALCTOCREDITO", Varchar(3)},
               {"NATUREZALCTODEBITO", Varchar(3)},
               {"NATUREZALCTOPARTIDADOBRADA", Varchar(3)},
               {"QTDECONTASLINHA", Char(1)},
               {"CONSIDERARRATEIO", Char(1)},
               {"PARTIDADOBRADA", Char(1)},
               {"GERARCABSEPARADOLANC", Char(1)},
               {"LAYOUTCABECALHO", Varchar(2000)},
               {"LAYOUTTRAILLER", Varchar(2000)},
               {"LAYOUTTRAILLERGERENCIAL", Varchar(2000)},
           });

  db.table("LINHATRANSP", "CODIGOLINHAVT",
           {
               {"CODIGOLINHAVT", Integer, NotNull},
           });

  db.table("MOTIVO", "CODIGOMOTIVO",
           {
               {"CODIGOMOTIVO", Smallint, NotNull},
               {"TIPOALTERACAO", Smallint},
               {"DESCRMOTIVO", Varchar(100)},
           });

  db.table("NORMATIVODET", "CODIGOSIND, DATAINICIAL, SEQ",
           {
               {"CODIGOSIND", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"SEQ", Smallint, NotNull},
               {"VALORNORMATIVO", Numeric(14, 2)},
           });
  // Wage floor values belong to one dated record of the union, so a new DATAINICIAL in
  // SINDNORMATIVO needs its own set of detail rows. SEQ tells several values of the same record
  // apart.
  db.foreignKey("NORMATIVODET", "FKNORMATIVODETSINDNORMATIVO", "CODIGOSIND, DATAINICIAL", "SINDNORMATIVO");

  // The second of four levels. EMPOPERADORAPLANOSAUDE is keyed by company and operator, this table
  // adds the plan type, OPERTPPLANOSAUDEHIST the month and OPERTPPLANOSAUDEDET a SEQ. Each key
  // begins with the whole key of the level above, so rows must be inserted from the top down.
  db.table("OPERADORATIPOPLANOSAUDE", "CODIGOEMPRESA, CODIGOOUTEMPEMP, CODIGOTIPOPLANOSAUDE",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOOUTEMPEMP", Integer, NotNull},
               {"CODIGOTIPOPLANOSAUDE", Smallint, NotNull},
           });
  db.foreignKey("OPERADORATIPOPLANOSAUDE", "FKOPERADORATIPOPLANOSAUDEEMPOP", "CODIGOEMPRESA, CODIGOOUTEMPEMP",
                "EMPOPERADORAPLANOSAUDE");

  db.table("OPERTPPLANOSAUDEDET", "CODIGOEMPRESA, CODIGOOUTEMPEMP, CODIGOTIPOPLANOSAUDE, COMPET, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOOUTEMPEMP", Integer, NotNull},
               {"CODIGOTIPOPLANOSAUDE", Smallint, NotNull},
               {"COMPET", Date, NotNull},
               {"SEQ", Smallint, NotNull},
           });
  // Points to OPERTPPLANOSAUDEHIST, which is declared just after it. The link includes COMPET, so
  // a detail row needs the history row of its own month, not merely some earlier month of the same
  // plan type.
  db.foreignKey("OPERTPPLANOSAUDEDET", "FKOPERTPPLANOSAUDEDETHIST",
                "CODIGOEMPRESA, CODIGOOUTEMPEMP, CODIGOTIPOPLANOSAUDE, COMPET", "OPERTPPLANOSAUDEHIST");

  db.table("OPERTPPLANOSAUDEHIST", "CODIGOEMPRESA, CODIGOOUTEMPEMP, CODIGOTIPOPLANOSAUDE, COMPET",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOOUTEMPEMP", Integer, NotNull},
               {"CODIGOTIPOPLANOSAUDE", Smallint, NotNull},
               {"COMPET", Date, NotNull},
           });
  db.foreignKey("OPERTPPLANOSAUDEHIST", "FKOPERTPPLANOSAUDEHISTOPER",
                "CODIGOEMPRESA, CODIGOOUTEMPEMP, CODIGOTIPOPLANOSAUDE", "OPERADORATIPOPLANOSAUDE");

  // CLASSIFORGAN is unique within an establishment only; the same code may stand for different
  // units elsewhere, so a lookup needs all three columns.
  db.table("ORGANOGRAMA", "CODIGOEMPRESA, CODIGOESTAB, CLASSIFORGAN",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CLASSIFORGAN", Varchar(20), NotNull},
               {"DESCRORGAN", Varchar(100)},
           });

  // Ties an outside company to a company of the payroll. INSSCOMP refers to this pair and not to
  // OUTRAEMPRESA, so the outside company has to be registered for that payroll company first.
  db.table("OUTRAEMPEMP", "CODIGOEMPRESA, CODIGOOUTEMP",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOOUTEMP", Smallint, NotNull},
           });

  db.table("OUTRAEMPPGTO", "CODIGOEMPRESA, CODIGOOUTEMP, COMPET, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOOUTEMP", Integer, NotNull},
               {"COMPET", Date, NotNull},
               {"SEQ", Smallint, NotNull},
           });

  db.table("OUTRAEMPPGTOSERVICO", "CODIGOEMPRESA, CODIGOOUTEMP, COMPET, SEQ, SEQSERVICO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOOUTEMP", Integer, NotNull},
               {"COMPET", Date, NotNull},
               {"SEQ", Smallint, NotNull},
               {"SEQSERVICO", Smallint, NotNull},
           });
  // A payment can cover several services: SEQ numbers the payments of an outside company in a
  // month, and SEQSERVICO the services within one payment. All four columns of the payment key are
  // needed to find its services.
  db.foreignKey("OUTRAEMPPGTOSERVICO", "FKOUTRAEMPPGTO", "CODIGOEMPRESA, CODIGOOUTEMP, COMPET, SEQ", "OUTRAEMPPGTO");

  db.table("OUTRAEMPRESA", "CODIGOOUTEMP",
           {
               {"CODIGOOUTEMP", Smallint, NotNull},
               {"NOMEOUTEMP", Varchar(100)},
           });

  // DATAFINAL is required but is not in the key, so an employee can have just one acquisition
  // period for a given start date. DIASJAPAGOS has two decimals and can hold 12.50 days, whereas
  // DIASABONO and DIASSERVMILIT are whole numbers.
  db.table("PERIODOAQUIS", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"DATAFINAL", Date, NotNull},
               {"SITPERIODO", Smallint},
               {"DIASJAPAGOS", Numeric(5, 2)},
               {"DIASABONO", Smallint},
               {"DIASSERVMILIT", Smallint},
               {"DATALIMPGTO", Date},
           });

  // CODIGOPERCALCULO is numbered within a company: period 12 of company 1 and period 12 of company
  // 2 are unrelated. The month, calculation type and SEQ lie outside the key and may be null, so
  // the key does not stop two periods from having the same combination.
  db.table("PERIODOCALCULO", "CODIGOEMPRESA, CODIGOPERCALCULO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPERCALCULO", Smallint, NotNull},
               {"CODIGOTIPOCALC", Smallint},
               {"COMPET", Date},
               {"SEQ", Smallint},
           });

  db.table("PROCEDIMENTO", "CODIGOPROCED",
           {
               {"CODIGOPROCED", Smallint, NotNull},
               {"DESCRPROCED", Varchar(100)},
               {"DETALHPROCED", Varchar(1000)},
           });

  db.table("PROFTIPOAULA", "CODIGOEMPRESA, CODIGOPROFTIPOAULA",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPROFTIPOAULA", Smallint, NotNull},
               {"DESCRPROFTIPOAULA", Varchar(50)},
           });

  // The key starts with the adjustment, so one adjustment lists many employees, each once.
  // DATAINICIAL and CODIGOMOTIVO are kept per employee and may differ within the same adjustment.
  db.table("REAJUSTESALCONF", "CODIGOREAJUSTESALCONF, CODIGOEMPRESA, CODIGOFUNCCONTR",
           {
               {"CODIGOREAJUSTESALCONF", Integer, NotNull},
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAINICIAL", Date},
               {"CODIGOMOTIVO", Smallint},
           });

  // SEQRECIBOFERIAS allows more than one receipt for the same acquisition period and vacation
  // start. DATAINICIAL and DATAINICIALFERIAS are separate dates, and both are needed to find a
  // receipt.
  db.table("RECIBOFERIAS", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAINICIALFERIAS, SEQRECIBOFERIAS",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"DATAINICIALFERIAS", Date, NotNull},
               {"SEQRECIBOFERIAS", Smallint, NotNull},
           });
  // The same arrangement as for FUNCPERCALCULO: PostgreSQL only, created through db.last, with a
  // body that lets the delete go on by returning OLD.
  if (PegarTipoCon() == TTipoCon::PostgreSQL) {
    db.last([](TnDMConvBase& dm) {
      dm.CriarTRIGGER("RECIBOFERIASBD", "RECIBOFERIAS", TTipoEventoTrigger::Before, {TVincularComando::Delete},
                      "BEGIN RETURN OLD; END;");
    });
  }

  db.table("REFEICAOQTDE", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOESCALAREFEICAO, COMPETREFEICAO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"CODIGOESCALAREFEICAO", Smallint, NotNull},
               {"COMPETREFEICAO", Date, NotNull},
           });

  db.table("REFEICAOQTDEDET", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOESCALAREFEICAO, COMPETREFEICAO, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"CODIGOESCALAREFEICAO", Smallint, NotNull},
               {"COMPETREFEICAO", Date, NotNull},
               {"SEQ", Smallint, NotNull},
           });
  // Meals are counted per employee, meal schedule and month, and the detail rows hang on that
  // whole combination. An employee with two schedules in a month needs two header rows.
  db.foreignKey("REFEICAOQTDEDET", "FKREFEICAOQTDEDETREFEICAOQTDE",
                "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOESCALAREFEICAO, COMPETREFEICAO", "REFEICAOQTDE");

  // SEQ is an Integer, so a remittance can hold more than the 32767 lines that a Smallint would
  // allow. IDPAGAMENTO is text and may be null, so it cannot identify a line by itself.
  db.table("REMESSADET", "CODIGOREMESSA, SEQ",
           {
               {"CODIGOREMESSA", Integer, NotNull},
               {"SEQ", Integer, NotNull},
               {"IDPAGAMENTO", Varchar(30)},
           });

  // RESCISAO, RESCISAOREINT and RESCISAOSIMUL are described with the same columns and key. An
  // employee can have a row in each of them for the same period, so a query must choose its table
  // deliberately, as the rows themselves do not tell which of the three they came from.
  db.table("RESCISAO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPERCALCULO", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"TIPORESCISAO", Smallint},
           });

  db.table("RESCISAOREINT", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPERCALCULO", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"TIPORESCISAO", Smallint},
           });

  db.table("RESCISAOSIMUL", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPERCALCULO", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"TIPORESCISAO", Smallint},
           });

  // The INCIDESOCIAL columns and CODIGOEVENTOESOCIAL have the same names and types as in EVENTO,
  // so both tables can be read alike for these values. The key column differs, CODIGOSERVICO
  // instead of CODIGOEVENTO.
  db.table("SERVICOTERC", "CODIGOSERVICO",
           {
               {"CODIGOSERVICO", Integer, NotNull},
               {"INCIDESOCIALIRRF", Smallint},
               {"DESCRSERVICO", Varchar(100)},
               {"ORIGEMGPS", Smallint},
               {"CODIGOEVENTOESOCIAL", Integer},
               {"INCIDESOCIALCP", Smallint},
               {"INCIDESOCIALFGTS", Smallint},
               {"INCIDESOCIALCONTRSIND", Smallint},
               {"TIPOEVENTO", Smallint},
           });

  // SINDCONTRIB, SINDCONVENCAO and SINDNORMATIVO share the key of union and start date but are
  // independent of each other. A date present in one need not exist in the others.
  db.table("SINDCONTRIB", "CODIGOSIND, DATAINICIAL",
           {
               {"CODIGOSIND", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
           });

  db.table("SINDCONVENCAO", "CODIGOSIND, DATAINICIAL",
           {
               {"CODIGOSIND", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
           });

  // DATAINICIAL is an ordinary column here and may be null, whereas in the dated union tables it
  // is part of the key. It must not be used to join SINDICATO to them.
  db.table("SINDICATO", "CODIGOSIND",
           {
               {"CODIGOSIND", Smallint, NotNull},
               {"NOMESIND", Varchar(100)},
               {"DATAINICIAL", Date},
               {"SIGLASIND", Varchar(20)},
               {"PATRONAL", Smallint},
               {"INSCRFEDERAL", Varchar(18)},
               {"TIPOENTID", Smallint},
           });

  db.table("SINDNORMATIVO", "CODIGOSIND, DATAINICIAL",
           {
               {"CODIGOSIND", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
           });

  db.table("SITUACAO", "CODIGOSIT",
           {
               {"CODIGOSIT", Smallint, NotNull},
               {"DESCRSIT", Varchar(100)},
               {"AFASTAMENTOESOCIAL", Smallint},
           });

  db.table("TABELACONTABIL", "CODIGOTABCTB",
           {
               {"CODIGOTABCTB", Smallint, NotNull},
               {"DESCRTABCTB", Varchar(100)},
               {"CODIGOGRUPOTABELACONTABIL", Smallint},
               {"FORMACTB", Smallint},
               {"TIPOLCTO", Smallint},
               {"NIVELLCTODEBITO", Smallint},
               {"NIVELLCTOCREDITO", Smallint},
               {"CODIGOHIST", Smallint},
               {"COMPLHIST", Varchar(100)},
           });
  // The group may be null, so an accounting table can stand outside a group; a group that is given
  // must exist first.
  db.foreignKey("TABELACONTABIL", "FKTABELACONTABILGRUPO", "CODIGOGRUPOTABELACONTABIL", "GRUPOTABELACONTABIL");

  db.table("TERCEIRO", "CODIGOTERC",
           {
               {"CODIGOTERC", Integer, NotNull},
               {"NOMETERC", Varchar(70)},
           });

  // A change of bank account is a new row with its own DATAINICIAL, which keeps the earlier
  // account. The account number is text, so leading zeros survive, and its check digit is stored
  // apart in DIGITOCONTA; both parts have to be joined to show the full account.
  db.table("TERCEIROBANCO", "CODIGOTERC, DATAINICIAL",
           {
               {"CODIGOTERC", Integer, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"CODIGOBANCO", Smallint},
               {"NUMEROAGENCIA", Smallint},
               {"NUMEROCONTA", Varchar(20)},
               {"DIGITOCONTA", Varchar(2)},
           });

  // SEQ runs over the whole company and not per third party or service, so the next number has to
  // be taken from all the payments of that company.
  db.table("TERCEIROPGTO", "CODIGOEMPRESA, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"SEQ", Integer, NotNull},
               {"CODIGOSERVICO", Smallint},
               {"VALORPGTO", Numeric(14, 2)},
           });

  db.table("TIPOCALCULO", "CODIGOTIPOCALC",
           {
               {"CODIGOTIPOCALC", Smallint, NotNull},
               {"DESCRTIPOCALC", Varchar(50)},
           });

  db.table("TIPOCONTRATO", "CODIGOTIPOCONTR",
           {
               {"CODIGOTIPOCONTR", Smallint, NotNull},
               {"CATEGORIA", Varchar(2)},
           });

  // A price has a start date and no end date, so it holds until a later row for the same line
  // begins. With prices starting in January and July, a trip in March has to use the January row,
  // the latest one that is not after the trip.
  db.table("VALORLINTRANSP", "CODIGOLINHAVT, DATAINICIAL",
           {
               {"CODIGOLINHAVT", Integer, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"VALOR", Numeric(14, 2)},
           });
  // The line must exist before its first price. Its number is an Integer in both tables, as the
  // foreign key requires.
  db.foreignKey("VALORLINTRANSP", "FKVALORLINTRANSPLINHATRANSP", "CODIGOLINHAVT", "LINHATRANSP");
}

}  // namespace host::baseline
