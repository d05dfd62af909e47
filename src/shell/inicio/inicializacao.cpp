#include "shell/inicio/inicializacao.h"
#include "shell/banco/aviso_criacao_banco.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/nome_software.h"
#include "shell/principal/registro_telas.h"

#include "shell/banco/chave_primaria.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/estacao_reserva.h"
#include "shell/banco/dm2.h"
#include "shell/registro/empresa.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/comum/funcoes.h"
#include "shell/registro/gravar_registro.h"
#include "shell/comum/ini_file.h"
#include "shell/banco/nuvem.h"
#include "shell/banco/tabelas_nuvem.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/pastas.h"
#include "shell/inicio/rede_estacao.h"
#include "shell/inicio/restauracao.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/comum/mensagem_erro.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSqlDatabase>

#include <optional>

namespace {


bool existe(const char *nome) { return QFile::exists(Caminho_Programa(QString::fromLatin1(nome))); }

void escreverMarcador(const char *nome) {
    QFile f(Caminho_Programa(QString::fromLatin1(nome)));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write("VelkaroFood\n");
}

QString versaoPrograma() { return Versao_Arquivo(QString(), QStringLiteral("%d.%d.%d.%d")); }

const QString kTextoRedeInacessivel = QStringLiteral("Unable to complete network request to host");

// The server answered and refused the login or the access to the file: no other path helps.
bool recusaDoServidor(const ErroBanco &erro) {
    const QString t = erro.textoServidor().toUpper();
    return t.contains(QLatin1String("USER NAME AND PASSWORD")) || t.contains(QLatin1String("PERMISSION DENIED"));
}

// Forced writes of the database DM2 is on (see Definir_Gravacao_Forcada); false when it could
// not be read or set.
bool gravacaoForcada(TDM2 &dm, bool ligada) {
    try {
        auto q = dm.Nova_Consulta();
        q->SetSQL(QStringLiteral("select mon$forced_writes from mon$database"));
        q->Open();
        const bool atual = q->IsEmpty() || q->Fields(0).AsInteger() != 0;
        q->Close();
        dm.IBTransaction1.CommitRetaining();
        if (atual == ligada) return true;
    } catch (const ErroBanco &) {
        return false;
    }
    QString erro;
    if (Definir_Gravacao_Forcada(dm.banco.DatabaseName(), Usuario_Banco(), Senha_Banco(), ligada, &erro)) return true;
    if (ligada) dialogos().aviso(QStringLiteral("Não foi possível ativar a gravação forçada do banco de dados.\n") + erro);
    return false;
}
} // namespace

// ---------------------------------------------------------------- main block

bool Abrir_Configuracoes(QString *erro) {
    for (const QString &arquivo : {Arquivo_Ini_Endereco(), Arquivo_Ini_Configuracoes()}) {
        TIniFile teste(arquivo);
        if (!teste.Readable()) {
            if (erro) *erro = QStringLiteral("Não foi possível ler o arquivo de configurações %1.\n"
                                             "Verifique as permissões do arquivo e inicie o programa novamente.")
                                  .arg(arquivo);
            return false;
        }
    }
    Variaveis().inicio.Ini_Endereco = std::make_unique<TIniFile>(Arquivo_Ini_Endereco());
    Variaveis().inicio.Ini_Configuracoes = std::make_unique<TIniFile>(Arquivo_Ini_Configuracoes());
    Variaveis().inicio.Atualizacao_Pendente = false;
    return true;
}

void Verificar_Atualizacao_Inicio() {
    TModoNuvem &m = Modo_Nuvem();
    m.Conectado_Nuvem = false;
    const bool atualizacao = !Ler_Ini(Ini_Endereco(), kEnd_atualizacao_host).trimmed().isEmpty();
    // Without a cloud server or an update server there is nothing to reach: the internet test
    // would only slow the start down.
    if (!atualizacao && !Nuvem_Configurada(Ini_Endereco())) return;
    m.Sem_Internet = !Tem_Internet();
    if (m.Sem_Internet) return;
    try {
        Configurar_Conexao_Nuvem(Ini_Endereco());
    } catch (const std::exception &) {
        return;
    }
    const TResultadoAtualizacao r = Verificar_Atualizacao(Ini_Configuracoes(), Ini_Endereco(), versaoPrograma());
    m.Conectado_Nuvem = !r.configurado || r.lido;
}

// ---------------------------------------------------------------- local database

bool Detectar_Instalacao_Nova() {
    // The settings file alone says nothing: the store's set-up writes the database login into it
    // before the first start. Settings with a network role are an installation that ran.
    for (const char *n : {"banco.fdb", "velkarofood.fdb"})
        if (existe(n)) return false;
    const bool configuracoes = existe("ini_configuracoes.ini") || existe("velkarofood.ini");
    return !(configuracoes && (existe("config_srv.bin") || existe("config_est.bin")));
}

EnderecoBanco Conectar_Banco_Local(TDM2 &dm, TIniFile &ini, bool instalacaoNova, bool *criado,
                                   const std::function<void(bool)> &aviso) {
    if (criado) *criado = false;
    const QString ip = Ler_Ini(ini, kIni_ip_servidor);
    const QString principal = Ler_Ini(ini, kIni_caminho_banco);
    const QString usuario = Usuario_Banco(), senha = Senha_Banco();

    const bool estacao = Variaveis().principal.Papel_Rede == QLatin1String("0");
    const EnderecoBanco e0 = estacao ? Endereco_Estacao(ip) : Resolver_Endereco_Banco(ip, principal);
    if (!e0.embutido && !Servidor_Firebird_Responde(e0.host, e0.porta, 2000))
        throw ErroBanco(QStringLiteral("Não foi possível conectar com o servidor de banco de dados %1.").arg(ip.trimmed()),
                        kTextoRedeInacessivel, true);
    auto recusou = [&](const ErroBanco &erro) {
        return ErroServidorRecusou(ip.trimmed(), Motivo_Recusa_Servidor(erro.textoServidor(), e0.caminho), erro.textoServidor());
    };
    if (estacao) {
        try {
            dm.Conectar(e0, usuario, senha, false);
            return e0;
        } catch (const ErroBanco &erro) {
            throw recusou(erro);
        }
    }

    const QStringList caminhos = {principal, QStringLiteral("c:\\velkarofood\\banco.fdb"), QStringLiteral("c:\\sistema\\banco.fdb")};
    std::optional<ErroBanco> primeiro;
    for (int i = 0; i < caminhos.size(); ++i) {
        const EnderecoBanco e = i == 0 ? e0 : Resolver_Endereco_Banco(ip, caminhos[i]);
        try {
            dm.Conectar(e, usuario, senha, false);
            if (i > 0) Gravar_Ini(ini, kIni_caminho_banco, caminhos[i]);
            return e;
        } catch (const ErroBanco &erro) {
            if (erro.conexaoPerdida() || (i == 0 && !e0.embutido && recusaDoServidor(erro))) {
                if (e0.embutido) throw;
                throw recusou(erro);
            }
            if (!primeiro) primeiro = erro;
        }
    }
    // A new installation: no database anywhere, the program folder's file is missing and lies on
    // this computer. Anything else is a database that the settings point at and is not there.
    const bool local = e0.embutido || e0.host.isEmpty() || e0.host == QLatin1String("127.0.0.1") ||
                       e0.host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
    if (instalacaoNova && local && QDir::cleanPath(e0.caminho) == QDir::cleanPath(Caminho_Banco_Fixo()) && !QFileInfo::exists(e0.caminho)) {
        if (aviso) aviso(true);
        try {
            if (!e0.embutido) Criar_Banco_Completo(e0, usuario, senha);
            dm.Conectar(e0, usuario, senha, true);
        } catch (const ErroBanco &erro) {
            if (aviso) aviso(false);
            if (e0.embutido) throw;
            throw recusou(erro);
        } catch (...) {
            if (aviso) aviso(false);
            throw;
        }
        if (aviso) aviso(false);
        if (criado) *criado = true;
        return e0;
    }
    throw ErroBanco(QStringLiteral("Não foi possível abrir o banco de dados %1.\n%2")
                        .arg(e0.nomeConexao(), primeiro ? primeiro->mensagem() : QString()),
                    primeiro ? primeiro->textoServidor() : QString(), false);
}

// ---------------------------------------------------------------- texts

QString Aviso_Certificado(const QDate &hoje, const QDate &vencimento, const QString &cnpj, const QString &razao) {
    if (!vencimento.isValid() || cnpj.trimmed().isEmpty()) return {};
    const qint64 dias = hoje.daysTo(vencimento);
    if (dias > 30) return {};
    const QString d = dias < 0 ? QStringLiteral("-%1").arg(-dias, 2, 10, QLatin1Char('0')) : QStringLiteral("%1").arg(dias, 2, 10, QLatin1Char('0'));
    return QStringLiteral("CNPJ: ") + cnpj + QStringLiteral("\n\nRAZÃO SOCIAL: ") + razao + QStringLiteral("\n\nDATA VENCIMENTO: ") +
           vencimento.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\n\nDIAS RESTANTES PARA EXPIRAR: ") + d +
           QStringLiteral(" dias");
}

QDateTime Data_Hora_Servidor_Local(TDM2 &dm) {
    try {
        auto q = dm.Nova_Consulta();
        q->SetSQL(QStringLiteral("select current_timestamp as agora from rdb$database"));
        q->Open();
        if (!q->IsEmpty()) return q->FieldByName(QStringLiteral("agora")).AsDateTime();
    } catch (const ErroBanco &) {
    }
    return {};
}

QString Nome_Estacao_Reserva(const QString &ipNome, const QString &pasta) {
    // The claim's column holds 250 characters: a longer folder goes by a digest of its path.
    constexpr int kTamanho = 250;
    QString nome = ipNome.trimmed() + QLatin1Char(':') + pasta;
    if (nome.size() > kTamanho)
        nome = ipNome.trimmed().left(kTamanho - 33) + QLatin1Char(':') +
               QString::fromLatin1(QCryptographicHash::hash(pasta.toUtf8(), QCryptographicHash::Md5).toHex());
    return nome;
}

bool Edicao_Food(const QString &software) {
    const QString s = software.trimmed();
    return s == QLatin1String("FOOD") || s == QLatin1String("VELKAROFOOD");
}

// ---------------------------------------------------------------- main window creation

TInicializacao::TInicializacao(TDM2 &dm, TComponentesPrincipal &componentes, TServicosInicio servicos)
    : dm_(dm), c_(componentes), servicos_(std::move(servicos)), armazem_(std::make_unique<TArmazemMovimento>()) {}

TInicializacao::~TInicializacao() {
    if (Armazem_Movimento() == armazem_.get()) Definir_Armazem_Movimento(nullptr);
    if (Motores_Fiscais() == &motores_) Definir_Motores_Fiscais(nullptr);
}

void TInicializacao::checkpoint(const QString &texto) const {
    if (Ler_Ini(Ini_Configuracoes(), kIni_DEBUG1) == QLatin1String("1")) dialogos().informacao(texto);
}

bool TInicializacao::Criar() {
    TVariaveis &v = Variaveis();
    TVarPrincipal &p = v.principal;
    const QStringList falhas = Criar_Pastas(Pastas_Trabalho());
    p.Programa_Ativo = 1;
    p.Confirmar_Encerramento = 1;
    p.Painel_Centro = QStringLiteral("p_centro_food");
    // Support files and companion programs of the maker's repository, the web view emulation,
    // maps.reg, the font and the COM registrations belong to the Windows installation only.
    const QStringList falhasFiscais = Criar_Pastas(Pastas_Fiscais());
    if (!falhas.isEmpty() || !falhasFiscais.isEmpty()) {
        dialogos().aviso(QStringLiteral("Não foi possível criar as pastas:\n%1").arg((falhas + falhasFiscais).join('\n')));
        p.Programa_Ativo = 0;
        return false;
    }
    Configurar_Motores_Fiscais(Ini_Configuracoes(), c_.ZARuNFe1, c_.ZARuNFe2, c_.ZARuNFeDANFERave1, c_.ZARuNFeDANFCeFortes1);
    motores_ = {&c_.ZARuNFe1, &c_.ZARuNFe2, &c_.ZARuNFeDANFERave1, &c_.ZARuNFeDANFCeFortes1, &c_.ZARuSAT1};
    Definir_Motores_Fiscais(&motores_);
    p.Aliquota_Imposto_Padrao = 25;
    checkpoint(QStringLiteral("1"));

    if (v.inicio.Atualizacao_Pendente) {
        // The program never downloads or runs an update: it tells the operator once per build.
        dialogos().informacao(QStringLiteral("Nova atualização disponível: compilação %1.\n"
                                             "Procure o suporte para instalar a nova versão.")
                                  .arg(v.inicio.Compilacao_Nova));
        Gravar_Ini(Ini_Configuracoes(), kIni_NAO_DESEJA_ATUALIZAR_COMPILACAO, v.inicio.Compilacao_Nova);
    }

    // iFood application credentials come from the settings only.
    TVarIFood &f = v.ifood;
    if (Ler_Ini(Ini_Configuracoes(), kIni_IFOOD_TIPO) == QLatin1String("C")) {
        const bool homologacao = Ler_Ini(Ini_Configuracoes(), kIni_IFOOD_HOMOLOGACAO) == QLatin1String("1");
        f.IFood_ClienteID = Ler_Ini(Ini_Configuracoes(), homologacao ? kIni_IFOOD_CLIENTE_ID_HOMOLOGACAO : kIni_IFOOD_CLIENTE_ID_PRODUCAO);
        f.IFood_ClientSecret = Ler_Ini(Ini_Configuracoes(), homologacao ? kIni_IFOOD_CLIENT_SECRET_HOMOLOGACAO : kIni_IFOOD_CLIENT_SECRET_PRODUCAO);
    } else {
        f.IFood_ClienteID = Ler_Ini(Ini_Configuracoes(), kIni_clienteID);
        f.IFood_ClientSecret = Ler_Ini(Ini_Configuracoes(), kIni_clientSecret);
    }
    f.IFood_UserCode = Ler_Ini(Ini_Configuracoes(), kIni_userCode);
    f.IFood_VerificationUrlComplete = Ler_Ini(Ini_Configuracoes(), kIni_verificationUrlComplete);
    f.IFood_AuthorizationCode = Ler_Ini(Ini_Configuracoes(), kIni_authorizationCode);
    f.IFood_AuthorizationCodeVerifier = Ler_Ini(Ini_Configuracoes(), kIni_authorizationCodeVerifier);
    f.IFood_AccessToken = Ler_Ini(Ini_Configuracoes(), kIni_accessToken);

    // ---- databases and background start
    TModoNuvem &m = Modo_Nuvem();
    m.Data_Servidor = QDateTime(QDate(2001, 1, 1), QTime(0, 0));
    if (m.Conectado_Nuvem) {
        try {
            Configurar_Conexao_Nuvem(Ini_Endereco());
        } catch (const std::exception &) {
            // The port is checked again, and reported, when the show connects.
        }
    } else {
        // Offline matters only to a workstation that has something to reach.
        tela_.sem_internet = Nuvem_Configurada(Ini_Endereco()) ||
                             !Ler_Ini(Ini_Endereco(), kEnd_atualizacao_host).trimmed().isEmpty();
    }

    if (!existe("config_srv.bin") && !existe("config_est.bin")) {
        if (!servicos_.Configurar_Rede || !servicos_.Configurar_Rede()) {
            p.Programa_Ativo = 0;
            return false;
        }
    }
    p.Papel_Rede = Ler_Ini(Ini_Configuracoes(), kIni_PAPEL_REDE).trimmed() == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("1");
    if (existe("config_est.bin") && !existe("config_srv.bin")) p.Papel_Rede = QStringLiteral("0");

    if (!abrirBancos()) {
        Encerrar_Aviso_Criacao_Banco();
        p.Programa_Ativo = 0;
        return false;
    }
    checkpoint(QStringLiteral("2"));
    carregarEmpresa();
    if (p.Papel_Rede == QLatin1String("0") && !Conferir_Banco_Estacao(dm_)) {
        p.Programa_Ativo = 0;
        return false;
    }
    prepararSAT();

    if (v.empresa.var_emitir_NFCe) {
        const bool teste = Ler_Ini(Ini_Configuracoes(), kIni_AMBIENTE).trimmed() == QLatin1String("1");
        for (TZARuNFe *n : {&c_.ZARuNFe1, &c_.ZARuNFe2})
            n->Configuracoes.WebServices.Ambiente = teste ? TdfeTipoAmbiente::taHomologacao : TdfeTipoAmbiente::taProducao;
        // A SAT store issues no NFC-e: it is told what its test setting does to its CF-e.
        if (teste)
            dialogos().informacao(v.empresa.SAT_Ativado
                                      ? QStringLiteral("SAT em homologação: ") + QString::fromUtf8(kAvisoSatHomologacao)
                                      : QStringLiteral("NFC-e em homologação"));
    }
    m.Nivel_Replicacao = Nivel_Replicacao_Configurado(Ini_Configuracoes(), Ini_Endereco());
    m.Nivel_Estacao = m.Conectado_Nuvem ? m.Nivel_Replicacao : 1;
    tela_.lb_fantasia = Rotulo_Fantasia(v.empresa);
    tela_.lb_endereco = Rotulo_Endereco(v.empresa);

    Criar_Queries();
    const TEstadoMovimento estado = armazem_->Ler_Estado();
    v.movimento.Movimento_Aberto = estado.movimento_aberto == 1;
    if (v.movimento.Movimento_Aberto) v.movimento.Data_Movimento = estado.data_movimento;
    lerCaixa();
    checkpoint(QStringLiteral("3"));

    // The cloud clock; one failed attempt leaves the workstation local only for the run, so
    // an unreachable server costs one time-out, not one per step.
    bool relogioNuvem = false;
    if (m.Conectado_Nuvem && m.Nivel_Estacao >= 2) {
        if (Abrir_Nuvem(&m.Erro_Conexao)) relogioNuvem = Data_Hora_Servidor();
        else m.Nivel_Estacao = 1;
    }
    // Without the cloud clock the local database server's clock stands in: every writer stamps
    // this date, and 01/01/2001 would land in the day's rows.
    if (!relogioNuvem) {
        const QDateTime local = Data_Hora_Servidor_Local(dm_);
        if (local.isValid()) m.Data_Servidor = local;
    }
    try {
        TDFeSSL &ssl = c_.ZARuNFe1.SSL();
        const QString aviso = Aviso_Certificado(QDate::currentDate(), ssl.CertDataVenc().date(),
                                                QString::fromStdString(ssl.CertCNPJ()),
                                                QString::fromStdString(ssl.CertRazaoSocial()));
        if (!aviso.isEmpty()) dialogos().informacao(aviso, QStringLiteral("CERTIFICADO DIGITAL"));
    } catch (...) {
    }
    p.Suporte.clear();
    if (!Ler_Ini(Ini_Configuracoes(), kIni_SUPORTE_NOME).isEmpty()) p.Suporte = QStringLiteral(":: ") + Ler_Ini(Ini_Configuracoes(), kIni_SUPORTE_NOME);
    if (!Ler_Ini(Ini_Configuracoes(), kIni_SUPORTE_TELEFONE).isEmpty()) p.Suporte += QStringLiteral(" - ") + Ler_Ini(Ini_Configuracoes(), kIni_SUPORTE_TELEFONE) + QStringLiteral(" ::");
    Reagir_Dono_Nuvem(v.empresa);
    tela_.temporizador_armado = true;
    // Subsystems start what they own here (the online orders' worker among them).
    Registro_Tarefas().Executar_Passos(TFaseInicio::Criacao);
    for (TZARuNFe *n : {&c_.ZARuNFe1, &c_.ZARuNFe2}) n->Configuracoes.WebServices.SetUF(v.empresa.var_empresa_UF.toStdString());
    if (QSqlDatabase db = Conexao_Nuvem(); db.isValid()) db.close();

    if (p.Papel_Rede == QLatin1String("1")) {
        try {
            auto q = dm_.Nova_Consulta();
            q->SetSQL(QStringLiteral("update parametros set id=0"));
            q->ExecSQL();
        } catch (const ErroBanco &) {
        }
        const QString digitos = SomenteNumeros(v.empresa.var_empresa_CNPJ);
        if (!digitos.isEmpty()) {
            Gravar_Ini(Ini_Configuracoes(), kIni_backup_empresa, digitos + QLatin1Char('_'));
            Criar_Pastas({QStringLiteral("backup_banco"), QStringLiteral("backup_banco/controle")});
            // The daily backup runner is a companion program of the Windows installation.
        }
    }
    return true;
}

bool TInicializacao::abrirBancos() {
    TVarPrincipal &p = Variaveis().principal;
    for (;;) {
        try {
            EnderecoBanco e = Conectar_Banco_Local(dm_, Ini_Configuracoes(), Variaveis().inicio.Instalacao_Nova, &tela_.banco_novo,
                                                   servicos_.Aviso_Criando_Banco);
            armazem_->Abrir(e, Usuario_Banco(), Senha_Banco());
            Definir_Armazem_Movimento(armazem_.get());
            return true;
        } catch (const ErroBanco &erro) {
            Encerrar_Aviso_Criacao_Banco();
            const QString ip = Ler_Ini(Ini_Configuracoes(), kIni_ip_servidor).trimmed();
            const auto *recusa = dynamic_cast<const ErroServidorRecusou *>(&erro);
            if (!recusa && !erro.textoServidor().toUpper().contains(QLatin1String("UNABLE TO COMPLETE NETWORK REQUEST TO HOST"))) {
                dialogos().aviso(erro.mensagem() + QStringLiteral("\n\nO programa será encerrado."));
                return false;
            }
            // A server that answers and refuses is one the program could not connect to: the
            // network set-up is offered as for one that does not answer.
            QString pergunta;
            if (recusa) pergunta = erro.mensagem();
            else if (p.Papel_Rede == QLatin1String("0")) pergunta = Motivo_Servidor_Ausente(ip, Endereco_Estacao(ip).porta);
            else pergunta = QStringLiteral("Não foi possível conectar com o ip local: ") + ip + QLatin1Char('.');
            if (!dialogos().pergunta(BotaoPadrao::Sim, pergunta + QStringLiteral("\n\nDeseja iniciar o assisente de configuração de rede?")))
                return false;
            if (servicos_.Configurar_Rede) servicos_.Configurar_Rede();
            p.Papel_Rede = Ler_Ini(Ini_Configuracoes(), kIni_PAPEL_REDE).trimmed() == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("1");
        }
    }
}

void TInicializacao::carregarEmpresa() {
    QStringList avisos;
    Variaveis().empresa = Montar_Variaveis_Empresa(armazem_->Ler_Empresa(), &avisos);
    for (const QString &a : avisos) dialogos().aviso(a);
    const TVarEmpresa &e = Variaveis().empresa;
    if (Ler_Ini(Ini_Configuracoes(), kIni_D) == QLatin1String("1")) {
        dialogos().informacao(e.var_emitir_NFCe ? QStringLiteral("var_emitir_NFCe = true") : QStringLiteral("var_emitir_NFCe = false"));
        dialogos().informacao(QStringLiteral("var_empresa_UF=") + e.var_empresa_UF);
        dialogos().informacao(e.SAT_Ativado ? QStringLiteral("SAT_Ativado = true") : QStringLiteral("SAT_Ativado = false"));
    }
}

void TInicializacao::prepararSAT() {
    const TVarEmpresa &e = Variaveis().empresa;
    if (!e.SAT_Ativado) return;
    bool ok = false;
    const int modelo = Ler_Ini(Ini_Configuracoes(), kIni_SAT_MODELO).trimmed().toInt(&ok);
    if (!ok) {
        dialogos().aviso(QStringLiteral("'%1' não é um valor inteiro válido (SAT_MODELO).").arg(Ler_Ini(Ini_Configuracoes(), kIni_SAT_MODELO).trimmed()));
        return;
    }
    if (modelo == 0) return;
    const bool emulador = Ler_Ini(Ini_Configuracoes(), kIni_SAT_MODO_EMULADOR).trimmed() == QLatin1String("1");
    if (emulador)
        dialogos().informacao(QStringLiteral("O sistema esta configurado para SAT em modo EMULADOR, com isto o código de ativação fica fixo em 508264937"));
    try {
        Ajustar_SAT(Ini_Configuracoes(), e, c_.ZARuSAT1);
        try {
            c_.ZARuSAT1.SetInicializado(true);
        } catch (const std::exception &erro) {
            // The library named in the settings did not load: its message names the file, and
            // the operator is told where another is chosen.
            dialogos().aviso(Mensagem_Do_Erro(erro, QStringLiteral("carregar a biblioteca do SAT")) + QStringLiteral("\n\n") + QString::fromUtf8(kOndeEscolherBibliotecaSat));
            return;
        }
        if (!c_.ZARuSAT1.Inicializado()) dialogos().aviso(QStringLiteral("SAT não foi inicializado."));
    } catch (const std::exception &erro) {
        dialogos().aviso(Mensagem_Do_Erro(erro, QStringLiteral("inicializar o SAT")));
    }
    if (Ler_Ini(Ini_Configuracoes(), kIni_SAT_ATIVAR_AUTO).trimmed() == QLatin1String("1") && c_.ZARuSAT1.Inicializado()) {
        try {
            if (Ler_Ini(Ini_Configuracoes(), kIni_SAT_MODO_EMULADOR).trimmed() == QLatin1String("0"))
                c_.ZARuSAT1.AtivarSAT(1, SomenteNumeros(e.var_empresa_CNPJ), SiglaUFToCodigoUF(e.var_empresa_UF.toStdString()));
            else
                c_.ZARuSAT1.AtivarSAT(1, QString(14, QLatin1Char('1')), 35);
        } catch (const std::exception &erro) {
            dialogos().aviso(Mensagem_Do_Erro(erro, QStringLiteral("ativar o SAT")));
        }
    }
}

void TInicializacao::lerCaixa() {
    TVarMovimento &mv = Variaveis().movimento;
    auto q = dm_.Nova_Consulta();
    q->SetSQL(QStringLiteral("select * from parametros"));
    q->Open();
    if (q->IsEmpty()) {
        mv.Cd_Caixa_Atual = QStringLiteral("0");
        return;
    }
    const QString status = q->FieldByName(QStringLiteral("caixa_status")).AsString().trimmed();
    if (Ler_Ini(Ini_Configuracoes(), kIni_DEBUG1) == QLatin1String("1")) dialogos().informacao(status);
    QString cd = status == QLatin1String("ABERTO") ? q->FieldByName(QStringLiteral("cd_caixa")).AsString().trimmed() : QStringLiteral("0");
    if (!E_Numero(cd)) cd = QStringLiteral("0");
    mv.Cd_Caixa_Atual = cd;
    if (q->FieldExists(QStringLiteral("ip_servidor_comanda")))
        mv.Ip_Servidor_Comanda = q->FieldByName(QStringLiteral("ip_servidor_comanda")).AsString().trimmed();
}

// ---------------------------------------------------------------- show

void TInicializacao::Mostrar() {
    TVariaveis &v = Variaveis();
    TVarPrincipal &p = v.principal;
    TModoNuvem &m = Modo_Nuvem();

    Configurar_Balanca(Ini_Configuracoes(), c_.ZARuBAL1);
    // The scale driver itself comes with the scale's own subsystem; its settings are ready here.
    // The run's placeholder order number, under which the ordering screens keep their pending
    // notes until the order is saved: the negative of a fresh key, so that no real key or order
    // number can equal it and no two workstations (nor two runs) share it.
    p.Codigo_Provisorio = -static_cast<int>(Gerar_Chave(QStringLiteral("CD_DESC")));

    // Logos of the fiscal prints.
    dm_.tb_Parametros.Close();
    dm_.tb_Parametros.SetSQL(QStringLiteral("select * from parametros"));
    dm_.tb_Parametros.Open();
    const QString logo = Caminho_Programa(QStringLiteral("logo_nfe.bmp"));
    QByteArray imagem;
    if (!dm_.tb_Parametros.IsEmpty() && dm_.tb_Parametros.FieldExists(QStringLiteral("LOGO_40COL")))
        imagem = dm_.tb_Parametros.FieldByName(QStringLiteral("LOGO_40COL")).AsBytes();
    dm_.tb_Parametros.Close();
    if (!imagem.isEmpty()) {
        QFile f(logo);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(imagem);
        c_.ZARuNFeDANFERave1.Logo = logo;
        c_.ZARuNFeDANFCeFortes1.Logo = logo;
    } else {
        // An empty file would pass for a picture in the layouts.
        c_.ZARuNFeDANFERave1.Logo.clear();
        c_.ZARuNFeDANFCeFortes1.Logo.clear();
    }
    if (Ler_Ini(Ini_Configuracoes(), kIni_NFCE_SEM_LOGOMARCA) == QLatin1String("1")) c_.ZARuNFeDANFCeFortes1.Logo.clear();
    if (Ler_Ini(Ini_Configuracoes(), kIni_NFE_SEM_LOGOMARCA) == QLatin1String("1")) c_.ZARuNFeDANFERave1.Logo.clear();
    tela_.lb_mesas = Ler_Ini(Ini_Configuracoes(), kIni_LABEL_MESAS) == QLatin1String("1") ? QStringLiteral("MESAS") : QStringLiteral("CARTÕES");
    checkpoint(QStringLiteral("13"));
    p.Hora_Padrao = QStringLiteral("00:10:00");
    if (!existe("ativar_img115.dll")) {
        Gravar_Ini(Ini_Configuracoes(), kIni_FORCAR_IMG115, QStringLiteral("1"));
        escreverMarcador("ativar_img115.dll");
    }
    checkpoint(QStringLiteral("14"));

    Reabrir_Grupos_Touch();
    p.Cd_Empresa = 1;

    const QString software = Ler_Ini(Ini_Configuracoes(), kIni_SOFTWARE);
    const TNomeSoftware nome = Nome_Software_Configurado();
    p.Nome_Software = nome.nome;
    p.Modo_Revenda = nome.revenda;
    p.Texto_Status = Texto_Status_Principal(p.Nome_Software, versaoPrograma(), v.movimento.Movimento_Aberto, v.movimento.Data_Movimento);
    p.Edicao_Software = Edicao_Food(software) || p.Modo_Revenda ? QStringLiteral("VELKAROFOOD") : QStringLiteral("VELKAROSTORE");
    const bool food = p.Edicao_Software != QLatin1String("VELKAROSTORE");
    tela_.indicador_ifood = food;
    p.Painel_Centro = food ? QStringLiteral("p_centro_food") : QStringLiteral("p_centro_store");
    tela_.logomarca.clear();
    if (existe("rev.dll") && existe("IMG_DEFAULT.bmp")) tela_.logomarca = Caminho_Programa(QStringLiteral("IMG_DEFAULT.bmp"));
    checkpoint(QStringLiteral("15"));

    const TResultadoConexaoNuvem nuvem = Conectar_Nuvem(Ini_Endereco(), Nome_Computador() + QLatin1Char('-') + IP_Local());
    if (nuvem.tentado) checkpoint(QStringLiteral("15.6"));
    checkpoint(QStringLiteral("16"));

    p.IP_Estacao = IP_Local();
    p.IP_Nome_Estacao = IP_Local() + Nome_Computador().trimmed();
    Estacao_Reserva() = Nome_Estacao_Reserva(p.IP_Nome_Estacao, Pasta_Programa());
    tela_.lb_software = p.Texto_Status + QStringLiteral("  - IP: ") + p.IP_Estacao;

    auto q = dm_.Nova_Consulta();
    q->SetSQL(QStringLiteral("select * from PIZZA_CODIGOS where codigo='PIZZA'"));
    q->Open();
    if (q->IsEmpty()) {
        q->Close();
        q->SetSQL(QStringLiteral("insert into PIZZA_CODIGOS(codigo) values ('PIZZA')"));
        q->ExecSQL();
        dm_.IBTransaction1.CommitRetaining();
    }

    TContextoUpgrade contexto;
    contexto.Nome_Computador = Nome_Computador();
    contexto.IP_Estacao = p.IP_Estacao;
    contexto.UF_Empresa = v.empresa.var_empresa_UF;
    // The first upgrade of a database this run made commits several hundred statements: without
    // forced writes it takes a second or two instead of many; on again right after.
    const bool primeiroUpgrade = Banco_Criado_Nesta_Execucao(dm_.banco.DatabaseName()) && gravacaoForcada(dm_, false);
    const TResultadoUpgrade upgrade = Criar_Campos_Novos(contexto);
    if (primeiroUpgrade) gravacaoForcada(dm_, true);
    // A store that had no identity before this upgrade is the station's from now on.
    if (p.Papel_Rede == QLatin1String("0") && Identidade_Banco_Estacao().isEmpty()) Conferir_Banco_Estacao(dm_);
    if (!upgrade.Ip_Servidor_Comanda.isEmpty()) v.movimento.Ip_Servidor_Comanda = upgrade.Ip_Servidor_Comanda;
    // Mirror tables the cloud lacks leave their statements waiting in the outbox: the main
    // window's state names them and the way to make them.
    if (nuvem.conectado && Nuvem_Conectada()) {
        try {
            const TTabelasAusentesNuvem a = Tabelas_Ausentes_Nuvem(Conexao_Direta_Nuvem());
            m.Tabelas_Ausentes = a.app + a.espelho;
        } catch (const ErroBanco &) {
        }
    }
    Registro_Tarefas().Executar_Passos(TFaseInicio::Exibicao);
    // What waited for the cloud in an earlier run goes now that it answers, its tables up to date.
    if (nuvem.conectado && m.Nivel_Estacao >= 2 && Nuvem_Conectada()) Avisar_Nuvem_Reconectada();
    // A new database is whole once its first upgrade ran: the login comes next.
    Encerrar_Aviso_Criacao_Banco();
}
