#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "host/notices.h"
#include "passos.h"

namespace {

constexpr const char* codigoConfiguracao = "CODIGOCONFIGAUTOSNACIONAL";

/// The settings of one stage of the automation, one row for each configuration.
void CriarTabelaEtapa(TnDMConvBase& dm, std::string_view tabela, std::string_view chaveEstrangeira,
                      const std::vector<Coluna>& colunas) {
  dm.Reconectar(10, false);
  dm.IncProgresso(Format("Crianto tabela %s...", tabela));
  CriarTabela(dm, tabela, codigoConfiguracao, std::vector<Coluna>{{codigoConfiguracao, Smallint, NotNull}} + colunas);
  dm.IncProgresso(Format("Crianto FK %s...", chaveEstrangeira));
  CriarChaveEstrangeira(dm, tabela, chaveEstrangeira, codigoConfiguracao, "CFGAUTOSNACIONAL");
}

bool MesmoEstab(const Registro& um, const Registro& outro) {
  return um["CODIGOEMPRESA"] == outro["CODIGOEMPRESA"] && um["CODIGOESTAB"] == outro["CODIGOESTAB"];
}

TDate Vespera(TDate dia) { return std::chrono::sys_days(dia) - std::chrono::days(1); }

/// What an option's rows of TABSSIMPLESEMPRESA have in their key besides the table: the establishment and the day.
using ChaveOpcao = std::tuple<std::int64_t, std::int64_t, std::chrono::sys_days>;

ChaveOpcao ChaveDe(const Registro& opcao) {
  return {opcao["CODIGOEMPRESA"].AsInteger(), opcao["CODIGOESTAB"].AsInteger(),
          std::chrono::sys_days(opcao["DATASSIMPLESFEDERAL"].AsDate())};
}

constexpr const char* colunasDeTabela[]{"CODTABSSREDICMS", "CODTABSSMAJICMS", "CODTABSSMAJISSQN", "CODTABSSREDISSQN"};

}  // namespace

// Each period refers to its table, and the server would refuse one of a table that is no longer there without naming
// the option: such options are named before anything of the release is written.
void RecusarOpcoesSemTabela() {
  Nomeados opcoes;
  for (const char* coluna : colunasDeTabela) {
    for (const Registro& opcao : ExecutarSQL(Format(
             "select O.CODIGOEMPRESA, O.CODIGOESTAB, O.DATASSIMPLESFEDERAL, O.%0:s from OPCAOSSIMPLESFEDERALRED O "
             "where O.%0:s is not null and not exists (select 1 from TABSSIMPLES T where T.CODIGO = O.%0:s) "
             "order by O.CODIGOEMPRESA, O.CODIGOESTAB, O.DATASSIMPLESFEDERAL",
             coluna))) {
      if (!opcoes.Nomeia()) {
        opcoes.Contar();
        continue;
      }
      opcoes.Incluir(Format("empresa %s, estabelecimento %s, opção de %s: %s %s", opcao["CODIGOEMPRESA"],
                            opcao["CODIGOESTAB"], opcao["DATASSIMPLESFEDERAL"], coluna, opcao[coluna]));
    }
  }
  if (opcoes.Vazio()) return;
  throw Exception(
      Format("OPCAOSSIMPLESFEDERALRED: as tabelas do Simples Nacional passam a ter vigência por estabelecimento, mas "
             "%d opção(ões) de redução ou majoração citam uma tabela que não existe em TABSSIMPLES (%s). Corrija a "
             "tabela dessas opções, ou cadastre-a, e converta novamente.",
             opcoes.Quantidade(), opcoes.Texto("; ")));
}

void CriarTabelasConfiguracaoAutomacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Crianto tabela CFGAUTOSNACIONAL...");
  CriarTabela(dm, "CFGAUTOSNACIONAL", codigoConfiguracao,
              {
                  {"CODIGOCONFIGAUTOSNACIONAL", Smallint, NotNull},
                  {"DESCRICAOCFGAUTOSNACIONAL", Varchar(100), NotNull},
                  {"ETAPASEXECUCAO", Varchar(200), NotNull},
              });

  dm.Reconectar(10, false);
  dm.IncProgresso("Crianto tabela CFGAUTOSNACIONALEMPRESA...");
  CriarTabela(dm, "CFGAUTOSNACIONALEMPRESA", "CODIGOCONFIGAUTOSNACIONAL, CODIGOEMPRESA",
              {
                  {"CODIGOCONFIGAUTOSNACIONAL", Smallint, NotNull},
                  {"CODIGOEMPRESA", Smallint, NotNull},
              });
  dm.IncProgresso("Crianto FK FKCFGAUTOSNACEMPCFGAUTOSNAC...");
  CriarChaveEstrangeira(dm, "CFGAUTOSNACIONALEMPRESA", "FKCFGAUTOSNACEMPCFGAUTOSNAC", codigoConfiguracao,
                        "CFGAUTOSNACIONAL");
  dm.IncProgresso("Crianto FK FKCFGAUTOSNACEMPEMPRESA...");
  CriarChaveEstrangeira(dm, "CFGAUTOSNACIONALEMPRESA", "FKCFGAUTOSNACEMPEMPRESA", "CODIGOEMPRESA", "EMPRESA");
  dm.IncProgresso("Criando constraint unica da tabela CFGAUTOSNACIONALEMPRESA");
  dm.CriarCONSTRAINTSUnico("UNQCFGAUTOSNACIONALEMPRESA", "CFGAUTOSNACIONALEMPRESA", "CODIGOEMPRESA");
}

void CriarTabelaAutomacaoImportar(TnDMConvBase& dm) {
  CriarTabelaEtapa(dm, "CFGAUTOSNACIONALIMPORTAR", "FKCFGAUTOSNACIMPCFGAUTOSNAC",
                   {{"IMPORTACOESEXECUCAO", Varchar(200), NotNull}});
}

void CriarTabelaAutomacaoTransmitir(TnDMConvBase& dm) {
  CriarTabelaEtapa(dm, "CFGAUTOSNACIONALTRANSMIT", "FKCFGAUTOSNACTRNCFGAUTOSNAC", {{"TIPOLOGIN", Smallint, NotNull}});
}

void CriarTabelaAutomacaoEnviar(TnDMConvBase& dm) {
  CriarTabelaEtapa(dm, "CFGAUTOSNACIONALENVIAR", "FKCFGAUTOSNACENVCFGAUTOSNAC",
                   {{"SALVARGERARDASAUTO", Char(1), NotNull}, {"PUBLICARDEMONSTRATIVOAUTO", Char(1), NotNull}});
}

void CriarTabelaAutomacaoGuardar(TnDMConvBase& dm) {
  CriarTabelaEtapa(dm, "CFGAUTOSNACIONALGUARDAR", "FKCFGAUTOSNACGUARDACFGAUTOSNAC",
                   {{"CAMINHOARQUIVO", Varchar(100), NotNull}});
}

void CriarTabelasSimplesPorEstab(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela TABSSIMPLESEMPRESA...");
  CriarTabela(dm, "TABSSIMPLESEMPRESA", "CODIGOEMPRESA, CODIGOESTAB, CODIGO, DATAINICIAL",
              {
                  {"CODIGOEMPRESA", Integer, NotNull},
                  {"CODIGOESTAB", Integer, NotNull},
                  {"CODIGO", Integer, NotNull},
                  {"DATAINICIAL", Date, NotNull},
                  {"DATAFINAL", Date},
              });
  dm.IncProgresso("Criando CONSTRAINTS FKCODIGOTABSSIMPLES ...");
  CriarChaveEstrangeira(dm, "TABSSIMPLESEMPRESA", "FKCODIGOTABSSIMPLES", "CODIGO", "TABSSIMPLES");
  dm.IncProgresso("Criando tabela TABSSIMPLESFIXO...");
  CriarTabela(dm, "TABSSIMPLESFIXO", "CODIGOEMPRESA, CODIGOESTAB",
              {
                  {"CODIGOEMPRESA", Integer, NotNull},
                  {"CODIGOESTAB", Integer, NotNull},
                  {"ICMSFIXO", Integer},
                  {"VALORICMS", Double},
                  {"ISSQNFIXO", Integer},
                  {"VALORISSQN", Double},
              });
  dm.IncProgresso("Criar Campo TIPOIMPOSTO tabela TABSSIMPLES...");
  dm.CriarCampo("TABSSIMPLES", "TIPOIMPOSTO", Varchar(1));
  dm.IncProgresso("Criar Campo CODIGOOPERACAOFIS tabela TABSSIMPLES...");
  dm.CriarCampo("TABSSIMPLES", "CODIGOOPERACAOFIS", Numeric(10));
  dm.IncProgresso("Criar Campo CODIGONCM tabela TABSSIMPLES...");
  dm.CriarCampo("TABSSIMPLES", "CODIGONCM", Varchar(12));
  dm.IncProgresso("Mudar Nome Campo DESCRICAO tabela TABSSIMPLES para DESCRICAOTAB...");
  dm.MudarNomeCampo("TABSSIMPLES", "DESCRICAO", "DESCRICAOTAB");
}

// The tables that an option names hold until the day before the establishment's next option.
void PreencherVigenciasTabelasSimples(TnDMConvBase& dm) {
  constexpr TDate emAberto = 2199y / 12 / 31;

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Dados de relacionamento TABSSIMPLES e TABSSIMPLESEMPRESA...");
  EmTransacao(dm, [&] {
    if (!ExecutarSQL("SELECT CODIGO FROM TABSSIMPLESEMPRESA").IsEmpty()) {
      dm.ExecutarSQL("DELETE FROM TABSSIMPLESEMPRESA", {neKeyViolation});
    }
    const TnClientDataSet opcoes = ExecutarSQL(
        "select CODIGOEMPRESA, DATASSIMPLESFEDERAL, CODIGOESTAB, CODTABSSREDICMS, CODTABSSMAJICMS, "
        "CODTABSSMAJISSQN, CODTABSSREDISSQN from OPCAOSSIMPLESFEDERALRED "
        "order by CODIGOEMPRESA, CODIGOESTAB, DATASSIMPLESFEDERAL");
    // The table is empty here, and its key is the establishment, the table and the option's day: an insert could
    // only meet one that came before it of the same establishment and day, where an option names a table twice, and
    // those come together in this order. The first one stays. Leaving the others out beforehand, no insert can fail,
    // so they need no savepoint each (a transaction of hundreds of thousands of them grew slower than its rows) and go
    // to the server 500 at a time.
    TConvBlockCommand lote;
    std::optional<ChaveOpcao> chaveAnterior;
    std::set<std::int64_t> tabelasDoDia;
    for (auto atual = opcoes.begin(); atual != opcoes.end(); ++atual) {
      const Registro& opcao = *atual;
      const auto proxima = std::next(atual);
      const bool encerrada = proxima != opcoes.end() && MesmoEstab(opcao, *proxima);
      const TDate fim = encerrada ? Vespera((*proxima)["DATASSIMPLESFEDERAL"].AsDate()) : emAberto;
      const ChaveOpcao chave = ChaveDe(opcao);
      if (chave != chaveAnterior) tabelasDoDia.clear();
      chaveAnterior = chave;
      for (const char* campo : colunasDeTabela) {
        if (opcao[campo].AsString().empty()) continue;
        if (!tabelasDoDia.insert(opcao[campo].AsInteger()).second) continue;
        lote.AddCommand(MontarInsert("TABSSIMPLESEMPRESA", "CODIGOEMPRESA, CODIGOESTAB, CODIGO, DATAINICIAL, DATAFINAL",
                                     {opcao["CODIGOEMPRESA"], opcao["CODIGOESTAB"], opcao[campo].AsInteger(),
                                      opcao["DATASSIMPLESFEDERAL"].AsDate(), fim}));
        lote.ExecutarSeTiver(500);
      }
    }
    lote.ExecutarCommands();
  });
}

void CriarCampoCompensaRetencao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.CriarCampo("EFDF100DEMAISDOC", "COMPENSARETENCAO", Char(1), {.position = 7});
}

void PreencherImpostoTabelasSimples(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando TIPOIMPOSTO na Tabela TABSSIMPLES...");
  // Each tax goes to its tables 500 codes at a time, in one statement: one statement for each table cost the server a
  // statement's work for each row. The tax is still told by the host, from the description as it reads it, so that it
  // does not hang on how the column's collation compares texts.
  constexpr std::size_t codigosPorComando = 500;
  TConvBlockCommand lote;
  EmTransacao(dm, [&] {
    std::map<std::string, std::vector<std::string>> codigosDoImposto{{"1", {}}, {"2", {}}};
    const auto atualizar = [&](const std::string& imposto) {
      std::vector<std::string>& codigos = codigosDoImposto.at(imposto);
      if (codigos.empty()) return;
      lote.AddCommand(
          Format("UPDATE TABSSIMPLES SET TIPOIMPOSTO = %s WHERE CODIGO IN (%s)", imposto, Join(codigos, ", ")));
      codigos.clear();
      lote.ExecutarSeTiver(20);
    };
    for (const Registro& tabela : ExecutarSQL("select CODIGO, DESCRICAOTAB, TIPO, ANOBASE from TABSSIMPLES")) {
      const std::string descricao = tabela["DESCRICAOTAB"].AsString();
      const bool icms = descricao.find("ICMS") != std::string::npos;
      if (!icms && descricao.find("ISS") == std::string::npos) continue;
      const std::string imposto = icms ? "1" : "2";
      codigosDoImposto.at(imposto).push_back(std::to_string(tabela["CODIGO"].AsInteger()));
      if (codigosDoImposto.at(imposto).size() == codigosPorComando) atualizar(imposto);
    }
    for (const char* imposto : {"1", "2"}) atualizar(imposto);
    lote.ExecutarCommands();
  });
}

void CriarTabelaAutomacaoAuditoria(TnDMConvBase& dm) {
  CriarTabelaEtapa(dm, "CFGAUTOSNACIONALAUDITORIA", "FKCFGAUTOSNACAUDITCFGAUTOSNAC",
                   {{"AUDITORIASEXECUCAO", Varchar(200), NotNull}});
}
