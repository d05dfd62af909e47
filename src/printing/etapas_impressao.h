#pragma once
// The steps every receipt and ticket generator shares, in the order a generator runs them:
// ask, pick the printer, fill the company block, the logo, the message with its signature line
// and the Pix QR code, then send the report to its destination. Settings are read from the
// settings file at the moment of use. The program-wide one-shot flags are passed in by
// reference: they belong to the shell, which owns the program-wide values.

#include "base/currency.h"
#include "shell/comum/imagens.h"

#include <QByteArray>
#include <QImage>
#include <QString>

struct TChaveIni;

class Relatorio;

// Asks "Deseja imprimir?" when the flag is off and PERGUNTAR_IMPRIMIR is "1". The flag is
// cleared in every case. False means the print ends with nothing done.
bool Perguntar_Imprimir(bool &Imprimir_Sem_Perguntar);

// The printer named by a settings key (porta_imp_caixa, porta_imp_delivery, the sector keys),
// trimmed; "Nenhuma" when the key is missing. Impressora_Desligada() tells whether to stop.
QString Impressora_Da_Chave(const TChaveIni &chave);
QString Impressora_Da_Chave(const QString &chave);

// The company values a receipt heads with (loaded at start-up by the shell).
struct DadosEmpresaRecibo {
    QString fantasia;
    QString endereco;
    QString telefone;
};
// The company block as the program's company variables hold it (trade name, address line,
// telephone), that is as the company data screen last stored it.
DadosEmpresaRecibo Empresa_Do_Programa();
// The address line followed by the telephone when there is one: on its own line ("TEL:")
// while 40COL_ENTER_TELEFONE is "1" (the default), else on the same line (" - TEL:").
QString Endereco_Com_Telefone(const DadosEmpresaRecibo &empresa);
// FONTE_ENDERECO (points, default 10) as a report font size.
double Tamanho_Fonte_Endereco_Px();
// Trade name and address slots; the address font is resized when asked.
void Preencher_Bloco_Empresa(Relatorio &relatorio, const DadosEmpresaRecibo &empresa, bool dimensionarEndereco,
                             const QString &slotFantasia = QStringLiteral("lb_fantasia"),
                             const QString &slotEndereco = QStringLiteral("lb_endereco"));

// The stored logo (LOGO_40COL) as a picture, tried as PNG, then BMP, then JPEG through the
// files xx.png, xx.bmp and xx.jpg of a temporary folder. No stored picture gives an empty
// picture and ok; a picture of none of the three formats gives no picture and not ok.
struct LogoCarregado {
    bool ok = false;
    QImage imagem;
};
LogoCarregado Carregar_Logo(const QByteArray &logo);
// Puts the logo in its slot. A logo that cannot be read is reported to the operator and the
// print must be abandoned (false).
bool Aplicar_Logo(Relatorio &relatorio, const QByteArray &logo, const QString &slot = QStringLiteral("img_logo"));
// Without a picture in the logo's slot, the texts laid beside it or under it take its room: a
// memo beside it spans the whole width (so a trade name is centred on the paper), one under it
// moves up, and the band closes the gap. Applying the logo calls it when there is no logo.
void Fechar_Espaco_Logo(Relatorio &relatorio, const QString &slot = QStringLiteral("img_logo"));

// The trimmed message, plus the signature line when a payment was recorded as a pending note
// (the short line on the 32-column table bill). The flag is cleared in every case.
QString Mensagem_Com_Assinatura(const QString &mensagem, bool &Assinatura_Nota_Pendente, bool linhaCurta = false);

// The three Pix settings (PIX_CHAVE, PIX_BENEFICIARIO, PIX_CIDADE) are all filled.
bool Chaves_Pix_Preenchidas();
// Draws the Pix copy-and-paste text into the report's QR slot, shows it and sets the height of
// the band that holds it to 150 px. False (and nothing changed) when it cannot be encoded.
bool Imprimir_Qr_Pix(Relatorio &relatorio, const QString &copiaCola, const QString &slot = QStringLiteral("img_qrcode"));

// The Pix copy-and-paste text of an amount from PIX_CHAVE, PIX_BENEFICIARIO and PIX_CIDADE
// with the identifier given ("MESA" + the order key); empty when the payload routine refuses
// the settings or the amount.
QString Texto_Pix_Das_Configuracoes(Currency valor, const QString &identificador);
// The whole step: builds the text, keeps it in the shared scratch text and prints it as the
// report's QR code. False, with nothing shown, when no text could be built.
bool Imprimir_Qr_Pix_Das_Configuracoes(Relatorio &relatorio, Currency valor, const QString &identificador,
                                       QString &Texto_Aux, const QString &slot = QStringLiteral("img_qrcode"));

// DESTINO_IMPRESSAO_40COL (default "IMP+TELA"): "IMP" prints, "TELA" previews, "IMP+TELA"
// prints and then previews, anything else does neither.
struct DestinoImpressao {
    bool imprimir = false;
    bool visualizar = false;
};
DestinoImpressao Destino_Impressao();
// The same for a stored value, compared as it is: nothing is trimmed.
DestinoImpressao Destino_Impressao_De(const QString &valor);
// Sends the report where the destination says, to the printer named (explicitly, every job).
void Enviar_Ao_Destino(const Relatorio &relatorio, const QString &impressora, DestinoImpressao destino);
