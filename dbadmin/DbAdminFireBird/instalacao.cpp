#include "instalacao.h"

#include "host/dialogs.h"

namespace {

std::string AlinharGbak(Texto versaoCliente, bool avisar) {
  const std::string gbak = CaminhoDoGbak();
  std::string versao = GetVersao(gbak);
  if (versaoCliente.empty() || SameText(versao, versaoCliente)) return versao;

  RenomearArqVerAproximada(gbak, PegarArqVerAproximada(versaoCliente, gbak));
  versao = GetVersao(gbak);
  if (avisar && !SameText(versao, versaoCliente)) {
    ShowMessage(Format("gbak %s diferente do fbclient %s", versao, versaoCliente));
  }
  return versao;
}

void AvisarDaVersao(Texto arquivo, Texto versao, Texto esperada) {
  nMessageDlg(
      Format("A versão do arquivo %s é %s\r\n e esperava-se %s.\r\n\r\n"
             "Favor copiar a versão correta para o diretório do aplicativo.",
             arquivo, versao, esperada));
}

void AlinharBibliotecaCliente(Texto nome, Texto versaoGbak) {
  const std::string biblioteca = PastaDoHost().append(nome);
  const std::string versao = GetVersao(biblioteca);
  if (SameText(versao, versaoGbak)) return;

  if (const std::string substituta = PegarArqVerAproximada(versaoGbak, biblioteca); !substituta.empty()) {
    RenomearArqVerAproximada(biblioteca, substituta);
  } else {
    AvisarDaVersao(nome, versao, versaoGbak);
  }
}

std::string PastaDoServidor() {
  std::string pasta;
  try {
    pasta = RegReadString(R"(SOFTWARE\Firebird Project\Firebird Server\Instances)", "DefaultInstance");
  } catch (const std::exception&) {
    // No server is registered on this machine.
  }
  return pasta.empty() ? PastaAcima(PastaDoHost()) : pasta;
}

void AlinharArquivoDeMensagens(Texto versaoGbak) {
  const std::string mensagens = PastaDoServidor() + "firebird.msg";
  const std::string versao = GetVersaoFirebirdmsg(mensagens);
  if (SameText(versao, versaoGbak.substr(0, versao.size()))) return;

  const std::string substituto = PegarArqVerAproximada(versaoGbak, PastaDoHost() + "firebird.msg");
  if (!substituto.empty()) {
    RenomearArqVerAproximada(mensagens, substituto);
  } else {
    AvisarDaVersao("firebird.msg", versao, versaoGbak.substr(0, 3));
  }
}

}  // namespace

std::string CaminhoDoGbak() { return PastaDoHost() + "gbak.exe"; }

void AlinharVersoes(Texto versaoCliente, Texto bibliotecaCliente, bool avisarDoGbak) {
  const std::string versaoGbak = AlinharGbak(versaoCliente, avisarDoGbak);
  AlinharBibliotecaCliente(bibliotecaCliente, versaoGbak);
  AlinharArquivoDeMensagens(versaoGbak);
}

std::string CaminhoDaBibliotecaDosComponentes() { return PastaDoHost() + "ibclient64.dll"; }

// The copy fails while an earlier one is in use, and that one serves.
void CopiarBibliotecaCliente() { CopyFile(PastaDoHost() + "fbclient.dll", CaminhoDaBibliotecaDosComponentes()); }
