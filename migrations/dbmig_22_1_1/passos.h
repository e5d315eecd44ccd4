#pragma once

#include "frame/frame.h"

// esocial.cpp
void CriarCampoNomeArquivoImportacao(TnDMConvBase& dm);
void AtualizarNaturezaMensalidadeSindical(TnDMConvBase& dm);

// fiscal.cpp
void AumentarPrecisaoISSEscritorio(TnDMConvBase& dm);
void AumentarPrecisaoISSExcecao(TnDMConvBase& dm);
void AumentarPrecisaoISSNota(TnDMConvBase& dm);
void AtualizarOperacoesRJ(TnDMConvBase& dm);
void CriarOperacaoCbenefGO(TnDMConvBase& dm);
void RetirarEstabelecimentoDaFila(TnDMConvBase& dm);

// icms_rs.cpp
void CriarOperacoesTransferenciaFAF(TnDMConvBase& dm);
void CriarOperacoesAnexo502(TnDMConvBase& dm);
void CriarCreditosPresumidosTabela53(TnDMConvBase& dm);
void CriarCreditosPresumidosTabela52(TnDMConvBase& dm);
void AtualizarAnexosCreditoPresumido(TnDMConvBase& dm);
void ClassificarCreditosPresumidos(TnDMConvBase& dm);

// jyx.cpp
void CriarTabelasJYXGrupo100(TnDMConvBase& dm);
void RemoverTabelasArquivosJYX(TnDMConvBase& dm);
