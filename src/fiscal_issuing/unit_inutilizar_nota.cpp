/*
 * Voids a range of NFC-e or NF-e numbers at the tax authority's web service. Showing the dialog
 * presets the current year, NFC-e and that model's series; the operator adds the range and the
 * justification. Confirmar then goes through its checks in order: whole numbers, authorisation for
 * a long range, a configured engine and its preparation. Only after these does it switch the
 * shared fiscal engine to the chosen model, call the service and put the earlier model back.
 */
#include "fiscal_issuing/unit_inutilizar_nota.h"

#include "fiscal_engine/webservices/nfe_webservices.h"
#include "fiscal_issuing/utilitarios_fiscais.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_sombra.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "shell/operadores/unit_senha.h"
#include "shell/comum/mensagem_erro.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace {

// Passes above this many numbers apart need the administrator.
constexpr qint64 kFaixaLonga = 50;

} // namespace

Tform_inutilizar_nota::Tform_inutilizar_nota(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
    setWindowTitle(QStringLiteral("Inutilizar NFC-e / NF-e"));
    setFixedSize(460, 400);
    auto *painel = new QFrame(this);
    painel->setFrameShape(QFrame::Box);
    painel->setGeometry(0, 0, 460, 400);
    // Both radio buttons have the same parent, which makes them exclusive: checking one unchecks
    // the other.
    op_nfce = new QRadioButton(QStringLiteral("NFC-e"), painel);
    op_nfce->setGeometry(20, 16, 120, 28);
    op_nfe = new QRadioButton(QStringLiteral("NF-e"), painel);
    op_nfe->setGeometry(160, 16, 120, 28);
    auto campo = [&](const QString &rotulo, int x, int y, int largura) {
        auto *l = new QLabel(rotulo, painel);
        l->setGeometry(x, y, largura, 20);
        auto *e = new QLineEdit(painel);
        e->setGeometry(x, y + 22, largura, 32);
        return e;
    };
    edit_ano = campo(QStringLiteral("Ano:"), 20, 56, 120);
    edit_serie = campo(QStringLiteral("Série:"), 160, 56, 120);
    edit_inicial = campo(QStringLiteral("Nº inicial:"), 20, 120, 200);
    edit_final = campo(QStringLiteral("Nº final:"), 240, 120, 200);
    edit_justificativa = campo(QStringLiteral("Justificativa:"), 20, 184, 420);
    Panel7 = new QPushButton(QStringLiteral("Confirmar"), painel);
    Panel7->setGeometry(20, 320, 200, 60);
    Panel3 = new QPushButton(QStringLiteral("Fechar"), painel);
    Panel3->setGeometry(240, 320, 200, 60);
    Panel7->setAutoDefault(false);
    Panel3->setAutoDefault(false);
    // Each model has its own series in the settings, so a click on a model replaces whatever the
    // series field held.
    connect(op_nfce, &QRadioButton::clicked, this, [this] {
        edit_serie->setText(Ler_Ini(Ini_Configuracoes(), kIni_NUMERO_SERIE_NFCe));
    });
    connect(op_nfe, &QRadioButton::clicked, this, [this] {
        edit_serie->setText(Ler_Ini(Ini_Configuracoes(), kIni_NUMERO_SERIE_NF));
    });
    connect(Panel7, &QPushButton::clicked, this, [this] { Confirmar(); });
    connect(Panel3, &QPushButton::clicked, this, &QDialog::reject);
    Colocar_Faixa_Titulo(*this);
}

void Tform_inutilizar_nota::showEvent(QShowEvent *e) {
    edit_ano->setText(QDate::currentDate().toString(QStringLiteral("yyyy")));
    op_nfce->setChecked(true);
    // setChecked does not emit clicked, so the click is what loads the NFC-e series into its
    // field.
    op_nfce->click();
    if (QScreen *tela = screen()) move(tela->geometry().center() - rect().center());
    QDialog::showEvent(e);
}

bool Tform_inutilizar_nota::Confirmar() {
    // This code decides twice below: it selects the engine's model and goes to the service as a
    // number. NF-e gives 55; otherwise it is 65.
    const QString modelo = op_nfe->isChecked() ? QStringLiteral("55") : QStringLiteral("65");
    struct TCampo {
        QLineEdit *edit;
        const char *nome;
        qint64 valor = 0;
    };
    // The order is relied on further down, where the values are read back by index. The names
    // carry their article because they complete the sentence "Informe ...".
    TCampo campos[] = {{edit_ano, "o ano"}, {edit_serie, "a série"}, {edit_inicial, "o número inicial"}, {edit_final, "o número final"}};
    for (TCampo &c : campos) {
        bool ok = false;
        c.valor = c.edit->text().trimmed().toLongLong(&ok);
        // An empty field fails the conversion and is refused like any other text. Holding the
        // values to the range of int is what lets the casts in the service call keep them whole,
        // and it keeps the 64-bit subtraction below from overflowing.
        if (!ok || c.valor > std::numeric_limits<int>::max() || c.valor < std::numeric_limits<int>::min()) {
            // Both texts go into one arg call, so a percent mark typed by the operator is not
            // taken for a placeholder.
            dialogos().aviso(QStringLiteral("Informe %1 com um número inteiro (\"%2\" não é).")
                                 .arg(QString::fromUtf8(c.nome), c.edit->text()),
                             QStringLiteral("ATENÇÃO"));
            c.edit->setFocus();
            return false;
        }
    }
    const qint64 ano = campos[0].valor, serie = campos[1].valor, inicial = campos[2].valor, final_ = campos[3].valor;
    // The difference is one less than the count: 1 to 51 differs by 50 and passes without a
    // password, while 1 to 52 differs by 51, asks for it and is shown as 52 notes.
    if (final_ - inicial > kFaixaLonga) {
        dialogos().aviso(QStringLiteral("Existe uma sequência muito grande de notas a serem inutilizadas. Se tiver certeza que "
                                        "deseja continuar com a operação informe a senha.\n\nTotal de notas a serem "
                                        "inutilizadas: %1")
                             .arg(final_ - inicial + 1));
        // A refused authorisation ends here, before the engine is touched.
        if (!Pedir_Autorizacao(QStringLiteral("99."), 0, 0, this)) return false;
    }
    const TMotoresFiscais *m = Motores_Fiscais();
    if (!m || !m->ZARuNFe1) {
        dialogos().aviso(QStringLiteral("Componente fiscal não configurado."));
        return false;
    }
    // The returned text says what is missing, and an empty one means the engines are ready. This
    // comes before the model is read below, so the model put back later is the one in force after
    // the preparation.
    if (const QString falta = Preparar_Motores_Fiscais(); !falta.isEmpty()) {
        dialogos().aviso(QStringLiteral("A inutilização não foi feita: ") + falta, QStringLiteral("ATENÇÃO"));
        return false;
    }
    // The notes carry the fiscal CNPJ as their issuer; their numbers are voided under it too.
    const QString cnpj = SomenteNumeros(Variaveis().empresa.var_empresa_CNPJ_fiscal);
    // The voiding service of the model asked for; the engine goes back to the model it was set to.
    TConfiguracoesNFe &cfg = m->ZARuNFe1->Configuracoes;
    const TdfeModeloDF anterior = cfg.Geral.ModeloDF();
    cfg.Geral.SetModeloDF(modelo == QLatin1String("55") ? TdfeModeloDF::moNFe : TdfeModeloDF::moNFCe);
    // The destructor puts the model back however Confirmar is left, by a return or by an
    // exception. It holds a reference to the engine's own configuration, and it acts only when the
    // function ends, after the closing message has been answered.
    struct TRestaurar {
        TConfiguracoesNFe &c;
        TdfeModeloDF m;
        ~TRestaurar() { c.Geral.SetModeloDF(m); }
    } restaurar{cfg, anterior};
    try {
        // A call that returns without throwing is taken as success. The year goes on as typed,
        // with four digits when the preset is kept.
        m->ZARuNFe1->WebServicesNFe().Inutiliza(cnpj.toStdString(), edit_justificativa->text().toStdString(),
                                                static_cast<int>(ano), modelo.toInt(), static_cast<int>(serie),
                                                static_cast<int>(inicial), static_cast<int>(final_));
    } catch (const std::exception &e) {
        dialogos().aviso(Mensagem_Do_Erro(e, QStringLiteral("inutilizar a numeração")));
        return false;
    }
    dialogos().informacao(QStringLiteral("Operação concluída."));
    return true;
}
