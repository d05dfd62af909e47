/*
 * Carries the login from password to main window without any widget of its own. Results go two
 * ways: return values tell the screen what to show or do next, while the shared variables behind
 * Operador() and Variaveis() keep the operator, the business day and the status text for the rest
 * of the program. The cloud ping and the news page are optional extras; a database error in the
 * ping does not stop the login.
 */
#include "shell/operadores/login.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/movimento.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/operadores/usuarios.h"
#include "shell/comum/variaveis_globais.h"

#include <QLocale>
#include <QSqlRecord>
#include <QVariant>

#include <cmath>

// The password alone identifies the operator; no name is asked. The count is raised before it is
// compared, so the first two refusals give Recusado and the third gives Encerrar. A match does not
// reset it: a new series of tries needs a new object.
TVerificacaoLogin::Resultado TVerificacaoLogin::Verificar(const QString &senha) {
    const std::optional<TOperador> o = Operador_Por_Senha(senha);
    if (!o) {
        ++var_tentativas;
        dialogos().informacao(QStringLiteral("Senha inválida."));
        return var_tentativas >= kMaximoTentativas ? Resultado::Encerrar : Resultado::Recusado;
    }
    // Reached only on a match, so a refused try leaves the previous operator's variables as they
    // were.
    TVarOperador &op = Operador();
    op.Usuario_Nome = o->nome;
    op.Usuario_Vendedor = o->vendedor;
    op.Usuario_Codigo = QString::number(o->cd_usuario);
    op.Usuario_Senha = senha;
    return Resultado::Aceito;
}

// The checks run in order and the first one that fails supplies the message. Digits are tested on
// the untrimmed password, so "12 " is refused as not numeric, while a confirmation of " 12" still
// matches "12".
QString Cadastrar_Primeiro_Operador(const QString &nome, const QString &senha, const QString &confirmacao) {
    // Checked again on each call, so this path cannot add a second operator once one exists.
    if (!Usuarios_Vazio()) return QStringLiteral("Já existe operador cadastrado.");
    if (nome.trimmed().isEmpty()) return QStringLiteral("Informe o nome do operador");
    if (senha.trimmed().isEmpty()) return QStringLiteral("Informe a senha do operador");
    for (const QChar c : senha)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return QStringLiteral("Informe somente números.");
    if (senha.trimmed() != confirmacao.trimmed()) return QStringLiteral("Senha não confere.");
    TDadosOperador d;
    d.nome = nome.trimmed();
    d.senha = senha;
    for (const TPermissao &p : Tabela_Permissoes()) d.codigos << p.codigo;
    QString erro;
    // An empty return means success, so a failure that comes without a text must be given one
    // here.
    if (!Gravar_Operador(d, &erro)) return erro.isEmpty() ? QStringLiteral("Não foi possível gravar o operador.") : erro;
    return {};
}

TEntradasPermissao Entradas_Por_Permissao() {
    TEntradasPermissao e;
    e.produtos = Usuario_Tem_Permissao(QStringLiteral("2."));
    e.configuracoes = Usuario_Tem_Permissao(QStringLiteral("97."));
    e.movimento_caixa = Usuario_Tem_Permissao(QStringLiteral("94."));
    return e;
}

namespace {

QString versaoPrograma() {
    const QString v = Versao_Arquivo(QString(), QStringLiteral("%d.%d.%d.%d"));
    return v;
}

// The language is fixed, whatever the system's locale. QDate and QLocale both number the days from
// Monday as 1 to Sunday as 7, so the number passes straight through.
QString diaSemana(const QDate &data) { return QLocale(QLocale::Portuguese, QLocale::Brazil).dayName(data.dayOfWeek()); }

}  // namespace

// An open day sets both the shared date and the flag; a closed one clears only the flag and leaves
// the shared date alone. The shared status text carries no address: that is added only to the line
// returned for the screen.
TFechamentoLogin Etapa_Fechamento_Login(TArmazemMovimento &armazem, const QDate &hoje, const QString &ip) {
    TFechamentoLogin f;
    const TEstadoMovimento estado = armazem.Ler_Estado();
    TVariaveis &v = Variaveis();
    const QString base = v.principal.Nome_Software + QStringLiteral(" - compilação: ") + versaoPrograma();
    if (estado.movimento_aberto == 1) {
        v.movimento.Data_Movimento = estado.data_movimento;
        v.movimento.Movimento_Aberto = true;
        f.movimento_aberto = true;
        f.texto_status = base + QStringLiteral("   -   Data Mov.: ") +
                         v.movimento.Data_Movimento.date().toString(QStringLiteral("dd/MM/yyyy"));
    } else {
        v.movimento.Movimento_Aberto = false;
        f.texto_status = base + QStringLiteral("   -   MOVIMENTO FECHADO");
    }
    v.principal.Texto_Status = f.texto_status;
    f.lb_software = f.texto_status + QStringLiteral("  - IP: ") + ip;

    // Compared as day, month and year text, so the time stored with the business day plays no
    // part. With a day left open on a Friday and hoje on the Saturday, the labels name
    // "sexta-feira" as the day to close and "sábado" as the new one.
    const QDate dia = estado.data_movimento.date();
    if (f.movimento_aberto && dia.toString(QStringLiteral("dd/MM/yyyy")) != hoje.toString(QStringLiteral("dd/MM/yyyy"))) {
        f.encerrar_dia_anterior = true;
        f.lb_encerramento = QStringLiteral("Encerramento do caixa de ") + diaSemana(dia);
        f.lb_data_nova = QStringLiteral("(") + hoje.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
                         diaSemana(hoje) + QStringLiteral(")");
    }
    return f;
}

// Writes the cloud server's own clock, not this computer's, which is why the time is first read
// back from it. Without a row nothing is written. Only ErroBanco is swallowed; another kind of
// exception would still reach the caller.
void Ping_Nuvem_Login() {
    if (!Nuvem_Conectada()) return;
    // A ping that fails says nothing: the login goes on, the next one tries again.
    try {
        auto q = Nova_Consulta_Nuvem();
        q->SetSQL(QStringLiteral("SELECT CURTIME() as hora"));
        q->Open();
        if (q->IsEmpty()) return;
        const QString hora = q->Fields(0).AsString().trimmed();
        q->SetSQL(QStringLiteral("update app_parametros set ping=?"));
        q->AddParam(hora);
        q->ExecSQL();
    } catch (const ErroBanco &) {
    }
}

// Only reads: the build the operator has already seen is not updated here, so the same page is
// offered again until that setting changes.
std::optional<QString> Pagina_Novidades() {
    TIniFile &ini = Ini_Configuracoes();
    if (Ler_Ini(ini, kIni_NOVIDADES) != QLatin1String("0")) return std::nullopt;
    const TVariaveis &v = Variaveis();
    const bool store = v.principal.Edicao_Software == QLatin1String("VELKAROSTORE");
    QString ultima = store ? v.inicio.Compilacao_Atual_Store : v.inicio.Compilacao_Atual_Food;
    // Text that is not a number counts as 0. With no known latest build the page is therefore
    // never offered, while an unreadable seen build makes any positive latest one count as new.
    if (!E_Numero(ultima)) ultima = QStringLiteral("0");
    QString vista = Ler_Ini(ini, store ? kIni_compilacao_atual_store : kIni_compilacao_atual_food);
    if (!E_Numero(vista)) vista = QStringLiteral("0");
    // Both are rounded after the decimal comma becomes a point, so a fraction alone may not count
    // as news: seen "120" against latest "120,4" compares 120 with 120 and gives no page, while
    // "121" gives one.
    const double a = std::round(Virgula_Para_Ponto(vista).toDouble());
    const double b = std::round(Virgula_Para_Ponto(ultima).toDouble());
    if (!(a < b)) return std::nullopt;
    // The maker's server is a setting; without it there is no page to show.
    const QString host = Ler_Ini(Ini_Endereco(), kEnd_atualizacao_host).trimmed();
    if (host.isEmpty()) return std::nullopt;
    return QStringLiteral("https://%1:8082/%2").arg(host, store ? QStringLiteral("compilacao_store.html")
                                                               : QStringLiteral("compilacao_food.html"));
}
