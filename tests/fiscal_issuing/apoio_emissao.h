#pragma once
// What an NFC-e issue stands on in the tests: the main window's two engines as the start-up
// leaves them, their SEFAZ calls going to a fake SEFAZ of São Paulo on 127.0.0.1 (scripted per
// case), the consumer receipt component printing to the private CUPS PDF queue, the company of
// the test certificate, the fiscal folder tree and the settings the issue reads; and the
// consumer dialog answered as an operator would.

#include "apoio_nfce_sefaz.h"
#include "fiscal_issuing/documento_nfce.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "fiscal_issuing/emissao_nfce.h"
#include "fiscal_issuing/telas.h"
#include "fiscal_issuing/unit_cpf_cnpj.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/pastas.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "support/cups_teste.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace apoio_emissao {

inline void Ini(const TChaveIni &chave, const QString &valor) { Gravar_Ini(Ini_Configuracoes(), chave, valor); }

// Answers the consumer dialog with `documento` (empty: an unidentified consumer) whenever it is
// open; counts the times it was. With `desistir` the operator types `documento` into the box that
// has the focus and presses Esc there instead; a dialog still open at the next look kept the Esc
// (`escIgnorado`) and is closed for the test to go on.
class ConsumidorTeste : public QObject {
public:
    QString documento;
    int vezes = 0;
    bool desistir = false;
    bool escIgnorado = false;
    ConsumidorTeste() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *d = qobject_cast<Tform_cpf_cnpj *>(w);
                if (!d || !d->isVisible()) continue;
                if (desistir && d == teclado_) {
                    escIgnorado = true;
                    d->reject();
                    continue;
                }
                ++vezes;
                if (!desistir) {
                    d->Edit1->setText(documento);
                    d->Validar_Campos();
                    continue;
                }
                teclado_ = d;
                QWidget *foco = QApplication::focusWidget();
                if (!foco || foco->window() != d) foco = d->Edit1;
                QTest::keyClicks(foco, documento);
                QTest::keyClick(foco, Qt::Key_Escape);
            }
        });
        timer_.start();
    }

private:
    QTimer timer_;
    QPointer<Tform_cpf_cnpj> teclado_;
};

// Engines, receipt component, fiscal folders and settings of one workstation. The program
// folder (and its database) must be in place before.
struct AmbienteNFCe {
    SefazFalsa sefaz;
    apoio_motor::MotorTeste m1, m2;
    TZARuNFeDANFCeFortes cupom;
    TZARuNFeDANFeRL danfe;
    TMotoresFiscais motores;
    ConsumidorTeste consumidor;

    // Without the printer, the receipt's printer is left to the test (no CUPS server started).
    explicit AmbienteNFCe(bool impressora = true) {
        LigarSefaz(m1, sefaz);
        LigarSefaz(m2, sefaz);
        motores.ZARuNFe1 = &m1.motor;
        motores.ZARuNFe2 = &m2.motor;
        motores.ZARuNFeDANFERave1 = &danfe;
        motores.ZARuNFeDANFCeFortes1 = &cupom;
        Definir_Motores_Fiscais(&motores);
        Registrar_Telas_Emissao_Fiscal();
        Criar_Pastas(Pastas_Fiscais());
        Empresa();
        Consumidor_NFCe() = TConsumidorNFCe{};
        Ini(kIni_TOKEN, QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123"));
        Ini(kIni_IDTOKEN, QStringLiteral("1"));
        Ini(kIni_AMBIENTE, QStringLiteral("1"));
        if (impressora) Ini(kIni_SAT_IMPRESSORA, CupsTeste::instancia().fila());
    }
    ~AmbienteNFCe() { Definir_Motores_Fiscais(nullptr); }

    bool ativo() const { return sefaz.servidor.ativo(); }
    void emOperacao(bool sim = true) {
        sefaz.Responder(Servico::Status, sim ? Status(107, "Servico em Operacao") : Status(108, "Servico Paralisado Momentaneamente"));
    }
    // Issues; the message of the failure, or empty.
    QString emitir(qint64 pedido, const QString &reemissao = QStringLiteral("0"), const QString &ajuste = QStringLiteral("0")) {
        try {
            Emissor_Fiscal().Emitir_NFCe(QString::number(pedido), QStringLiteral("0,00"), reemissao, ajuste);
        } catch (const ErroEmissaoFiscal &e) {
            return e.mensagem().isEmpty() ? QStringLiteral("(vazia)") : e.mensagem();
        }
        return {};
    }
    // The authorisation requests' notes, in order.
    std::vector<std::string> envios() const { return sefaz.Mensagens(Servico::Autorizacao); }
};

inline QString Arquivo(const QString &relativo) {
    QFile f(Caminho_Programa(relativo));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline QStringList Arquivos(const QString &pasta, const QString &filtro = QStringLiteral("*.xml")) {
    return QDir(Caminho_Programa(QStringLiteral("NFe_NFC-e/VelkaroFood/") + pasta)).entryList({filtro}, QDir::Files, QDir::Name);
}

}  // namespace apoio_emissao
