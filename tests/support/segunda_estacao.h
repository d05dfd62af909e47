#pragma once
// A second workstation for the tests of two workstations on one database: this same test program
// started again as another process, which runs one registered body with a data container of its
// own on the database of a BancoServidorTeste. Both begin at one signal, given only once the
// second is connected, so the two really work at the same time.
//
// In the test file, at namespace scope:
//     const bool kRegistrado = SegundaEstacao::Registrar("Nome", [] { ...work on DM2... });
// and in the test:
//     SegundaEstacao outra(QStringLiteral("Nome"), banco);
//     ASSERT_TRUE(outra.Iniciar()) << outra.saida();
//     outra.Largar();  ...this workstation's own work...
//     ASSERT_TRUE(outra.Terminar()) << outra.saida();

#include <QProcess>
#include <QString>

#include <functional>

class BancoServidorTeste;
class ServidorFirebird;

class SegundaEstacao {
public:
    // Registers the body the second process runs; does nothing in the first process.
    static bool Registrar(const char *nome, std::function<void()> corpo);

    SegundaEstacao(const QString &nome, BancoServidorTeste &banco);
    // A station of a store on `servidor` that opens `nomeBanco` there (the name a station opens,
    // as the server publishes it).
    SegundaEstacao(const QString &nome, ServidorFirebird &servidor, const QString &nomeBanco);
    ~SegundaEstacao();
    // The second workstation reaches the server through this 127.0.0.1 port (a relay) instead of
    // the server's own; before Iniciar.
    void Conectar_Pela_Porta(int porta) { porta_ = porta; }
    // Starts the process and waits until it is connected.
    bool Iniciar();
    // Both workstations begin.
    void Largar();
    // Waits for the second workstation's end; true when its body passed.
    bool Terminar();
    // Ends the second workstation at once (SIGKILL), as a power cut would: its connections die
    // with it and the server undoes what it left uncommitted. Returns once the server has let its
    // connections go, so that what the test reads next is the same in every order of the server's
    // work (a commit on its way lands first, a held row is free); behind a relay, which passes the
    // death on only as the test has it do, the test watches the server itself.
    void Matar();
    std::string saida() const { return saida_.toStdString(); }

    // Named signals between the two workstations of one test, as files beside the start signal:
    // either side gives one, either side waits for one (bounded by kPrazoTeste). The second
    // workstation uses the static forms from inside its body.
    void Dar_Sinal(const QString &nome) const;
    bool Esperar_Sinal(const QString &nome) const;
    // Whether the signal was given, without waiting.
    bool Tem_Sinal(const QString &nome) const;
    static void Sinalizar(const QString &nome);
    // With `laco`, the workstation's message loop runs while it waits (its timers tick).
    static bool Aguardar(const QString &nome, bool laco = false);

private:
    QString nome_;
    ServidorFirebird &servidor_;
    QString nomeBanco_;  // "host/port:path" or "host/port:alias"
    QString largada_;
    int porta_ = 0;
    QProcess processo_;
    QString saida_;
};
