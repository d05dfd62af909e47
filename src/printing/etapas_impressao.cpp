/*
 * Takes a receipt or ticket from the operator's go-ahead to the printer or the preview. The steps
 * work in place on a Relatorio the caller has built, finding its elements by slot name, and each
 * bool result tells the caller whether its step went through. No setting is kept between calls:
 * each read opens the settings file again, so a changed value counts from the next step on. The
 * two one-shot flags come by reference and are spent by the step that reads them.
 */
#include "printing/etapas_impressao.h"

#include "shell/comum/catalogo_ini.h"
#include "printing/relatorio.h"
#include "printing/saida_impressora.h"
#include "printing/visualizacao.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/imagens.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/pix.h"
#include "shell/comum/variaveis_globais.h"

#include <QFile>
#include <QTemporaryDir>


namespace {

QString lerIni(const TChaveIni &chave) {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    return Ler_Ini(ini, chave);
}

} // namespace

// The flag is read into a local before it is cleared, and cleared before the dialog opens, so it
// skips the question for one print only, whatever the answer.
bool Perguntar_Imprimir(bool &Imprimir_Sem_Perguntar) {
    const bool perguntar = !Imprimir_Sem_Perguntar && lerIni(kIni_PERGUNTAR_IMPRIMIR) == QLatin1String("1");
    Imprimir_Sem_Perguntar = false;
    if (!perguntar) return true;
    return dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja imprimir?"));
}

QString Impressora_Da_Chave(const TChaveIni &chave) { return lerIni(chave).trimmed(); }

// A key known to the catalogue is read through its entry, like the other overload; any other name
// is read straight from the section, with "Nenhuma" as the default.
QString Impressora_Da_Chave(const QString &chave) {
    if (const TChaveIni *c = Buscar_Chave_Ini(TArquivoIni::Configuracoes, chave)) return Impressora_Da_Chave(*c);
    TIniFile ini(Arquivo_Ini_Configuracoes());
    return ini.ReadString(kSecaoIni, chave, QStringLiteral("Nenhuma")).trimmed();
}

// The telephone is trimmed first, so one made of blanks counts as none and leaves no bare "TEL:"
// behind. With "Rua A" and "123" the one-line form gives "Rua A - TEL:123".
QString Endereco_Com_Telefone(const DadosEmpresaRecibo &empresa) {
    const QString telefone = empresa.telefone.trimmed();
    if (telefone.isEmpty()) return empresa.endereco;
    if (lerIni(kIni_40COL_ENTER_TELEFONE) == QLatin1String("1"))
        return empresa.endereco + QLatin1Char('\r') + QStringLiteral("TEL:") + telefone;
    return empresa.endereco + QStringLiteral(" - TEL:") + telefone;
}

double Tamanho_Fonte_Endereco_Px() {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    int pontos = Ler_Ini_Inteiro(ini, kIni_FONTE_ENDERECO);
    // Zero or a negative size falls back to 10 points, so the address never gets a font without
    // height.
    if (pontos <= 0) pontos = 10;
    return FonteRelatorio::pontos(pontos).tamanho_px;
}

DadosEmpresaRecibo Empresa_Do_Programa() {
    const TVarEmpresa &e = Variaveis().empresa;
    return {e.var_empresa_fantasia, e.var_empresa_endereco, e.var_empresa_telefone};
}

void Preencher_Bloco_Empresa(Relatorio &relatorio, const DadosEmpresaRecibo &empresa, bool dimensionarEndereco,
                             const QString &slotFantasia, const QString &slotEndereco) {
    relatorio.elemento(slotFantasia).definirTexto(empresa.fantasia);
    Elemento &endereco = relatorio.elemento(slotEndereco);
    endereco.definirTexto(Endereco_Com_Telefone(empresa));
    if (dimensionarEndereco) endereco.fonte.tamanho_px = Tamanho_Fonte_Endereco_Px();
}

LogoCarregado Carregar_Logo(const QByteArray &logo) {
    LogoCarregado r;
    if (logo.isEmpty()) {
        // An empty picture with ok set is how the caller tells "no logo stored" from "logo
        // unreadable".
        r.ok = true;
        return r;
    }
    QTemporaryDir pasta;
    if (!pasta.isValid()) return r;
    static const char *const formatos[][2] = {{"xx.png", "PNG"}, {"xx.bmp", "BMP"}, {"xx.jpg", "JPG"}};
    for (const auto &f : formatos) {
        const QString arquivo = pasta.filePath(QString::fromLatin1(f[0]));
        QFile saida(arquivo);
        if (!saida.open(QIODevice::WriteOnly) || saida.write(logo) != logo.size()) return r;
        // Closing writes out what is still buffered; the load below opens the file by its name and
        // could otherwise find it incomplete.
        saida.close();
        QImage imagem;
        if (imagem.load(arquivo, f[1])) {
            r.ok = true;
            r.imagem = imagem;
            return r;
        }
    }
    return r;
}

bool Aplicar_Logo(Relatorio &relatorio, const QByteArray &logo, const QString &slot) {
    const LogoCarregado carregado = Carregar_Logo(logo);
    if (!carregado.ok) {
        dialogos().aviso(QStringLiteral("O logotipo gravado nas configurações não é uma imagem PNG, BMP ou JPEG "
                                        "e a impressão foi cancelada."));
        return false;
    }
    // The picture is set even when it is null, and before the gap is closed: Fechar_Espaco_Logo
    // returns at once if the slot still holds a picture.
    relatorio.elemento(slot).definirImagem(carregado.imagem);
    if (carregado.imagem.isNull()) Fechar_Espaco_Logo(relatorio, slot);
    return true;
}

// Only visible texts that wrap are moved. With a logo at 0,0 of 80 by 60, a text at x 84, y 10
// goes to x 0 at full width, and one at x 0, y 62 rises to y 2. Call it once per layout: the logo
// keeps its size, so a text moved from y 130 to 70 would rise again on a second call.
void Fechar_Espaco_Logo(Relatorio &relatorio, const QString &slot) {
    if (!relatorio.temElemento(slot)) return;
    Banda &b = relatorio.bandaDe(slot);
    const Elemento logo = relatorio.elemento(slot);
    if (!logo.imagem.isNull() || logo.altura <= 0) return;
    const double direita = logo.x + logo.largura;
    const double fundoLogo = logo.y + logo.altura;
    double fundo = 0;
    for (Elemento &e : b.elementos) {
        if (e.nome == slot || !e.visivel) continue;
        if (e.tipo == TipoElemento::Texto && e.quebra) {
            // The 1 px slack here and below still accepts a text whose edge overlaps the logo's by
            // a rounding difference.
            const bool aoLado = e.x >= direita - 1 && e.y >= logo.y && e.y < fundoLogo;
            const bool abaixo = e.y >= fundoLogo - 1 && e.x < direita && e.x + e.largura > logo.x;
            if (aoLado) {
                e.x = 0;
                e.largura = relatorio.papel.larguraUtilPx();
            } else if (abaixo) {
                e.y -= logo.altura;
            }
        }
        // A text without a fixed height is reckoned at 1.25 times its font size, 20 px for a 16 px
        // font.
        const double altura = e.altura > 0 ? e.altura : (e.tipo == TipoElemento::Texto ? e.fonte.tamanho_px * 1.25 : 0);
        if (!e.noFundo) fundo = std::max(fundo, e.y + altura);
    }
    // The band can only shrink: it ends 2 px under the lowest element measured, is never less than
    // 1 px high, and keeps its height if that was already smaller.
    b.altura = std::min(b.altura, std::max(fundo + 2, 1.0));
}

QString Mensagem_Com_Assinatura(const QString &mensagem, bool &Assinatura_Nota_Pendente, bool linhaCurta) {
    QString texto = mensagem.trimmed();
    if (Assinatura_Nota_Pendente) {
        const QString linha = linhaCurta ? QStringLiteral("Ass. _________________")
                                         : QStringLiteral("Ass. _______________________________");
        // Added after the trim, so the closing line breaks that leave room under the signature are
        // kept.
        texto += QLatin1Char('\r') + linha + QStringLiteral("\r\r");
    }
    Assinatura_Nota_Pendente = false;
    return texto;
}

bool Chaves_Pix_Preenchidas() {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    for (const TChaveIni *chave : {&kIni_PIX_CHAVE, &kIni_PIX_BENEFICIARIO, &kIni_PIX_CIDADE})
        if (Ler_Ini(ini, *chave).trimmed().isEmpty()) return false;
    return true;
}

bool Imprimir_Qr_Pix(Relatorio &relatorio, const QString &copiaCola, const QString &slot) {
    const QImage qr = Qr_Code_Pix(copiaCola);
    if (qr.isNull()) return false;
    relatorio.elemento(slot).definirImagem(qr).definirVisivel(true);
    relatorio.bandaDe(slot).altura = 150;
    return true;
}

// Only the key is trimmed here; beneficiary and city go to the payload routine as stored.
QString Texto_Pix_Das_Configuracoes(Currency valor, const QString &identificador) {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    return Gerar_Pix_Copia_Cola(Ler_Ini(ini, kIni_PIX_CHAVE).trimmed(),
                                Ler_Ini(ini, kIni_PIX_BENEFICIARIO),
                                Ler_Ini(ini, kIni_PIX_CIDADE), identificador, valor);
}

bool Imprimir_Qr_Pix_Das_Configuracoes(Relatorio &relatorio, Currency valor, const QString &identificador,
                                       QString &Texto_Aux, const QString &slot) {
    const QString texto = Texto_Pix_Das_Configuracoes(valor, identificador);
    if (texto.isEmpty()) return false;
    // Stored before the drawing, so the text stays available even if the QR code fails; with no
    // text the old value is left alone.
    Texto_Aux = texto;
    return Imprimir_Qr_Pix(relatorio, texto, slot);
}

DestinoImpressao Destino_Impressao() {
    return Destino_Impressao_De(lerIni(kIni_DESTINO_IMPRESSAO_40COL));
}

DestinoImpressao Destino_Impressao_De(const QString &valor) {
    // Compared as stored: a value with a blank around it matches nothing, so neither happens.
    DestinoImpressao d;
    d.imprimir = valor == QLatin1String("IMP") || valor == QLatin1String("IMP+TELA");
    d.visualizar = valor == QLatin1String("TELA") || valor == QLatin1String("IMP+TELA");
    return d;
}

// The two destinations are independent: the preview does not look at how the printing went, and
// with both off nothing happens.
void Enviar_Ao_Destino(const Relatorio &relatorio, const QString &impressora, DestinoImpressao destino) {
    if (destino.imprimir) Imprimir_Relatorio(relatorio, impressora);
    if (destino.visualizar) Visualizar_Relatorio(relatorio, impressora);
}
