#include "passos.h"

namespace {

/// A table of the employees exposed to a risk, and its key without the job position.
struct Exposicao {
  const char* tabela;
  const char* chave;
};

constexpr Exposicao eventos{"ESOCIALDADOSS2240",
                            "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOESTAB, CODIGOAMBIENTETRAB, DATALAUDO, "
                            "CODIGOFUNCCONTR, DATAINICIOCONDICAO"};
constexpr Exposicao laudos{
    "LAUDOMEDICOSSTFUNC",
    "CODIGOEMPRESA, CODIGOESTAB, CODIGOAMBIENTETRAB, DATALAUDO, CODIGOFUNCCONTR, DATAINICIOCONDICAO"};

/// The start of the condition for a row of the table: the employee's, whatever the position.
std::string InicioCondicao(std::string_view tabela) {
  return Format(
      "(SELECT CASE WHEN FC.DATAADM > EF.DATA THEN FC.DATAADM ELSE EF.DATA END FROM FUNCCONTRATO FC "
      "JOIN ESOCIALCFG ECFG ON ECFG.CODIGOEMPRESA = FC.CODIGOEMPRESA AND ECFG.DATAINICIAL = "
      "(SELECT MAX(SUB.DATAINICIAL) FROM ESOCIALCFG SUB WHERE SUB.CODIGOEMPRESA = ECFG.CODIGOEMPRESA) "
      "JOIN ESOCIALFASEAMENTO EF ON EF.TIPOAMBIENTE = ECFG.TIPOAMBIENTE AND EF.CODIGOFASEAMENTO = ECFG.FASEAMENTO "
      "WHERE EF.TIPOEVENTO = 4 AND FC.CODIGOEMPRESA = %0:s.CODIGOEMPRESA "
      "AND FC.CODIGOFUNCCONTR = %0:s.CODIGOFUNCCONTR)",
      tabela);
}

void PararNasLinhasRepetidas(const Exposicao& exposicao, const std::vector<std::string>& repetidas) {
  if (repetidas.empty()) return;
  throw Exception(Format("A tabela %s tem mais de um registro com a mesma chave (%s): %s", exposicao.tabela,
                         exposicao.chave, Join(repetidas, ", ")));
}

// Which of an employee's rows for two job positions is right is for the customer to say, and the table must keep its
// old key until then.
void RecusarLinhasRepetidas(const Exposicao& exposicao) {
  std::vector<std::string> repetidas;
  for (const Registro& linha :
       ExecutarSQL(Format("SELECT %0:s FROM %1:s GROUP BY %0:s HAVING COUNT(*) > 1 ORDER BY %0:s", exposicao.chave,
                          exposicao.tabela))) {
    repetidas.push_back(ValoresDaLinha(linha));
  }
  PararNasLinhasRepetidas(exposicao, repetidas);
}

// The condition starts at the admission, but not before the company had to send the health and safety events.
void CriarInicioCondicao(TnDMConvBase& dm, const Exposicao& exposicao) {
  const auto& [tabela, chave] = exposicao;

  dm.Reconectar(10, false);
  dm.IncProgresso(Format("Criando Campo DATAINICIOCONDICAO na Tabela %s...", tabela));
  dm.CriarCampo(tabela, "DATAINICIOCONDICAO", Date, {.position = 8});
  dm.IncProgresso(Format("Atualizando Campo DATAINICIOCONDICAO da tabela %s...", tabela));
  ExecutarEmTransacao(
      dm,
      Format("UPDATE %s SET DATAINICIOCONDICAO = %s WHERE DATAINICIOCONDICAO IS NULL", tabela, InicioCondicao(tabela)),
      {neKeyViolation});
  dm.IncProgresso(Format("Mudando para NOT NULL o Campo DATAINICIOCONDICAO da Tabela %s...", tabela));
  dm.MudarNotNullCampo(tabela, "DATAINICIOCONDICAO", {.allowNull = false});
  RecusarLinhasRepetidas(exposicao);
  dm.IncProgresso(Format("Removendo PK na Tabela %s...", tabela));
  dm.DeletarPRIMARYKEY(tabela);
  dm.IncProgresso(Format("Criando PK na Tabela %s...", tabela));
  dm.CriarPRIMARYKEY(tabela, chave);
}

/// The classification of the employee's latest workplace, for a row of the table.
std::string ClassificacaoDoLocal(std::string_view tabela) {
  return Format(
      "(SELECT FL.CLASSIFORGAN FROM FUNCLOCAL FL "
      "WHERE FL.CODIGOEMPRESA = %0:s.CODIGOEMPRESA "
      "AND FL.CODIGOFUNCCONTR = %0:s.CODIGOFUNCCONTR "
      "AND FL.DATATRANSF = (SELECT MAX(SUB.DATATRANSF) FROM FUNCLOCAL SUB "
      "WHERE SUB.CODIGOEMPRESA = FL.CODIGOEMPRESA "
      "AND SUB.CODIGOFUNCCONTR = FL.CODIGOFUNCCONTR))",
      tabela);
}

// Each row takes the classification of the employee's latest workplace.
void CriarCampoClassificacao(TnDMConvBase& dm, std::string_view tabela, int posicao) {
  dm.IncProgresso(Format("Criando Campo CLASSIFORGAN na Tabela %s...", tabela));
  dm.CriarCampo(tabela, "CLASSIFORGAN", Varchar(20),
                {.position = posicao,
                 .notNull = true,
                 .fill = Format("UPDATE %s SET CLASSIFORGAN = %s WHERE CLASSIFORGAN IS NULL", tabela,
                                ClassificacaoDoLocal(tabela))});
}

}  // namespace

// The rows of each table as the fill of the condition's start leaves them, where the step would make the column NOT
// NULL and the new key: nothing before it writes the tables or what the fill reads, so a row left without a start, or
// a key that would repeat, is known before anything is written.
void RecusarExposicoesNaNovaChave(TnDMConvBase& dm) {
  for (const Exposicao& exposicao : {eventos, laudos}) {
    if (!dm.TabelaCampoExiste(exposicao.tabela)) continue;
    // The key's fields in its order, the start last; the rows in that order, so that those under one key follow.
    std::vector<std::string> campos;
    std::vector<std::string> ordem;
    for (const std::string& campo : Split(exposicao.chave, ',')) {
      if (Trim(campo) == "DATAINICIOCONDICAO") continue;
      campos.push_back(Trim(campo));
      ordem.push_back(Format("%d", std::ssize(campos)));
    }
    ordem.push_back(Format("%d", std::ssize(campos) + 1));
    std::string inicio = InicioCondicao(exposicao.tabela);
    if (dm.TabelaCampoExiste(exposicao.tabela, "DATAINICIOCONDICAO"))
      inicio = Format("COALESCE(DATAINICIOCONDICAO, %s)", inicio);
    std::vector<std::string> semInicio;
    std::vector<std::string> repetidas;
    std::string anterior;
    for (const Registro& linha : ExecutarSQL(Format("SELECT %s, %s AS DATAINICIOCONDICAO FROM %s ORDER BY %s",
                                                    Join(campos, ", "), inicio, exposicao.tabela, Join(ordem, ", ")))) {
      if (linha["DATAINICIOCONDICAO"].IsNull()) {
        std::vector<std::string> chave;
        for (const std::string& campo : campos) chave.push_back(linha[campo].AsString());
        const std::string linhaSemInicio = "(" + Join(chave, ", ") + ")";
        if (semInicio.empty() || semInicio.back() != linhaSemInicio) semInicio.push_back(linhaSemInicio);
        continue;
      }
      std::string valores = ValoresDaLinha(linha);
      if (valores == anterior && (repetidas.empty() || repetidas.back() != valores)) repetidas.push_back(valores);
      anterior = std::move(valores);
    }
    if (!semInicio.empty()) {
      throw Exception(Format(
          "%s: registro(s) ficariam sem o início da condição (DATAINICIOCONDICAO: a admissão do empregado, mas "
          "não antes da data em que a empresa passou a enviar os eventos de SST), porque o empregado não está em "
          "FUNCCONTRATO ou a última configuração do eSocial da empresa (ESOCIALCFG) não tem, no seu faseamento, "
          "a data dos eventos de SST (ESOCIALFASEAMENTO com TIPOEVENTO = 4) (%s: %s). Dê ao faseamento essa "
          "data, ou exclua esses registros, e converta novamente.",
          exposicao.tabela, Join(campos, ", "), Join(semInicio, ", ")));
    }
    PararNasLinhasRepetidas(exposicao, repetidas);
  }
}

// The rows that the classification of the employee's latest workplace would leave empty, where the step makes it NOT
// NULL: nothing of the release writes the workplaces, and the rows' employees stay.
void RecusarExposicoesSemLocal(TnDMConvBase& dm) {
  for (const Exposicao& exposicao : {laudos, eventos}) {
    if (!dm.TabelaCampoExiste(exposicao.tabela)) continue;
    std::string classificacao = ClassificacaoDoLocal(exposicao.tabela);
    if (dm.TabelaCampoExiste(exposicao.tabela, "CLASSIFORGAN"))
      classificacao = Format("COALESCE(CLASSIFORGAN, %s)", classificacao);
    std::vector<std::string> empregados;
    for (const Registro& linha :
         ExecutarSQL(Format("SELECT CODIGOEMPRESA, CODIGOFUNCCONTR, %s AS CLASSIFORGAN FROM %s ORDER BY 1, 2",
                            classificacao, exposicao.tabela))) {
      if (!linha["CLASSIFORGAN"].IsNull()) continue;
      const std::string empregado = Format("(%s, %s)", linha["CODIGOEMPRESA"], linha["CODIGOFUNCCONTR"]);
      if (empregados.empty() || empregados.back() != empregado) empregados.push_back(empregado);
    }
    if (empregados.empty()) continue;
    throw Exception(
        Format("%s: registro(s) de empregados sem um local de trabalho com a classificação do organograma "
               "(FUNCLOCAL.CLASSIFORGAN), que o campo CLASSIFORGAN da tabela toma do último local do empregado "
               "(CODIGOEMPRESA, CODIGOFUNCCONTR: %s). Dê a esses empregados o seu local, ou exclua esses registros, e "
               "converta novamente.",
               exposicao.tabela, Join(empregados, ", ")));
  }
}

void LiberarCamposPreAdmissao(TnDMConvBase& dm) {
  const auto liberar = [&](const char* campo) {
    dm.IncProgresso(Format("Alterando obrigatoriedade do campo %s na tabela FUNCCONTRATOPRE...", campo));
    dm.MudarNotNullCampo("FUNCCONTRATOPRE", campo, {.allowNull = true});
  };
  const auto mover = [&](const char* campo, int posicao) {
    dm.IncProgresso(Format("Alterando posição do campo %s na tabela FUNCCONTRATOPRE...", campo));
    dm.MudarPosicaoCampo("FUNCCONTRATOPRE", campo, posicao);
  };

  dm.Reconectar(10, false);
  liberar("DATAADM");
  mover("DATAADM", 6);
  liberar("DATANASC");
  liberar("INTEGRADOFUNCCONTRATO");
  mover("INTEGRADOFUNCCONTRATO", 16);
  liberar("NOMEFUNC");
}

void CriarInicioCondicaoS2240(TnDMConvBase& dm) { CriarInicioCondicao(dm, eventos); }

void CriarInicioCondicaoLaudo(TnDMConvBase& dm) { CriarInicioCondicao(dm, laudos); }

void CriarCamposClassificacaoOrganograma(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  for (const Exposicao& exposicao : {eventos, laudos}) {
    dm.IncProgresso(Format("Removendo PK na Tabela %s...", exposicao.tabela));
    dm.DeletarPRIMARYKEY(exposicao.tabela);
  }
  CriarCampoClassificacao(dm, laudos.tabela, 7);
  CriarCampoClassificacao(dm, eventos.tabela, 9);
  for (const auto& [tabela, chave] : {eventos, laudos}) {
    dm.IncProgresso(Format("Criando PK na Tabela %s...", tabela));
    dm.CriarPRIMARYKEY(tabela, chave);
  }
}
