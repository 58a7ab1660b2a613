<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>tessarel</name>
    <message id="132">
        <source>Description</source>
        <translation>Descrição</translation>
    </message>
    <message id="162">
        <source>Frame Time</source>
        <translation>Hora do quadro</translation>
    </message>
    <message id="163">
        <source>Transaction Time</source>
        <translation>Hora da transação</translation>
    </message>
    <message id="164">
        <source>Image</source>
        <translation>Imagem</translation>
    </message>
    <message id="165">
        <source>NO IMAGE IS FOUND FOR THE CURRENT RECEIPT</source>
        <translation>NENHUMA IMAGEM ENCONTRADA PARA O RECIBO ATUAL</translation>
    </message>
    <message id="166">
        <source>Incident Date</source>
        <translation>Data do incidente</translation>
    </message>
    <message id="167">
        <source>Receipt</source>
        <translation>Recibo</translation>
    </message>
    <message id="183">
        <source>The incident report has been successfully sent.</source>
        <translation>O relatório de incidente foi enviado com sucesso.</translation>
    </message>
    <message id="184">
        <source>Could not send e-mail.
%s</source>
        <translation>Não foi possível enviar o e-mail.
%s</translation>
    </message>
    <message id="185">
        <source>User canceled.</source>
        <translation>Cancelado pelo usuário.</translation>
    </message>
    <message id="186">
        <source>Could not connect to the Internet</source>
        <translation>Não foi possível conectar à Internet</translation>
    </message>
    <message id="187">
        <source>Please setup your e-mail account and try again.</source>
        <translation>Configure sua conta de e-mail e tente novamente.</translation>
    </message>
    <message id="188">
        <source>The mail transport could not send the message.</source>
        <translation>O transporte de e-mail não conseguiu enviar a mensagem.</translation>
    </message>
    <message id="189">
        <source>Could not send e-mail.</source>
        <translation>Não foi possível enviar o e-mail.</translation>
    </message>
    <message id="190">
        <source>Please enter an e-mail address in the To field and try again.</source>
        <translation>Digite um endereço de e-mail no campo Para e tente novamente.</translation>
    </message>
    <message id="201">
        <source>%s the SMTP server %s failed: it refused %s: %s</source>
        <translation>%s o servidor SMTP %s falhou: ele recusou %s: %s</translation>
    </message>
    <message id="202">
        <source>%s the SMTP server %s failed: %s.</source>
        <translation>%s o servidor SMTP %s falhou: %s.</translation>
    </message>
    <message id="203">
        <source>%s the SMTP server %s failed: %s</source>
        <translation>%s o servidor SMTP %s falhou: %s</translation>
    </message>
    <message id="204">
        <source>%s the SMTP server %s failed: it does not offer encryption (STARTTLS), and the password is sent only over an encrypted connection.</source>
        <translation>%s o servidor SMTP %s falhou: ele não oferece criptografia (STARTTLS), e a senha só é enviada por uma conexão criptografada.</translation>
    </message>
    <message id="205">
        <source>%s the SMTP server %s failed: it refused encryption (STARTTLS): %s; the password is sent only over an encrypted connection.</source>
        <translation>%s o servidor SMTP %s falhou: ele recusou a criptografia (STARTTLS): %s; a senha só é enviada por uma conexão criptografada.</translation>
    </message>
    <message id="206">
        <source>%s the SMTP server %s: it may have accepted the mail, but %s. It was not sent again.</source>
        <translation>%s o servidor SMTP %s: ele pode ter aceitado o e-mail, mas %s. Ele não foi enviado de novo.</translation>
    </message>
    <message id="207">
        <source>The send was canceled before the message reached the SMTP server %s; nothing was sent.</source>
        <translation>O envio foi cancelado antes de a mensagem chegar ao servidor SMTP %s; nada foi enviado.</translation>
    </message>
    <message id="208">
        <source>"%s" is neither an e-mail address nor a name in the address book; nothing was sent.</source>
        <translation>"%s" não é um endereço de e-mail nem um nome do catálogo de endereços; nada foi enviado.</translation>
    </message>
    <message id="209">
        <source>Handing the mail to the local mail transport %s failed: %s.</source>
        <translation>A entrega do e-mail ao transporte de correio local %s falhou: %s.</translation>
    </message>
    <message id="210">
        <source>%s
Then the mail transport was tried: %s</source>
        <translation>%s
Em seguida, o transporte de e-mail foi tentado: %s</translation>
    </message>
    <message id="211">
        <source>The mail transport refused the message (error %u).</source>
        <translation>O transporte de e-mail recusou a mensagem (erro %u).</translation>
    </message>
    <message id="212">
        <source>Sending the incident report: %s the SMTP server %s...
%s elapsed</source>
        <translation>Enviando o relatório de incidente: %s o servidor SMTP %s...
%s decorrido</translation>
    </message>
    <message id="213">
        <source>Handing the incident report to the local mail transport %s...</source>
        <translation>Entregando o relatório de incidente ao transporte de e-mail local %s...</translation>
    </message>
    <message id="214">
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message id="215">
        <source>Canceling the send to the SMTP server %s...</source>
        <translation>Cancelando o envio ao servidor SMTP %s...</translation>
    </message>
    <message id="216">
        <source>it did not confirm the message in time</source>
        <translation>ele não confirmou a mensagem a tempo</translation>
    </message>
    <message id="217">
        <source>the connection ended before it confirmed the message</source>
        <translation>a conexão terminou antes de ele confirmar a mensagem</translation>
    </message>
    <message id="218">
        <source>the send was canceled after the message had reached it</source>
        <translation>o envio foi cancelado depois de a mensagem chegar a ele</translation>
    </message>
    <message id="219">
        <source>%s the SMTP server %s failed: the connection ended before the message was handed over.</source>
        <translation>%s o servidor SMTP %s falhou: a conexão terminou antes da entrega da mensagem.</translation>
    </message>
    <message id="220">
        <source>the session</source>
        <translation>a sessão</translation>
    </message>
    <message id="221">
        <source>the greeting of this machine (EHLO)</source>
        <translation>a saudação desta máquina (EHLO)</translation>
    </message>
    <message id="222">
        <source>encryption (STARTTLS)</source>
        <translation>a criptografia (STARTTLS)</translation>
    </message>
    <message id="223">
        <source>the login</source>
        <translation>o login</translation>
    </message>
    <message id="224">
        <source>the sender</source>
        <translation>o remetente</translation>
    </message>
    <message id="225">
        <source>a recipient</source>
        <translation>um destinatário</translation>
    </message>
    <message id="226">
        <source>the message</source>
        <translation>a mensagem</translation>
    </message>
    <message id="227">
        <source>%s the SMTP server %s failed: it did not answer in time, and the message was not handed over.</source>
        <translation>%s o servidor SMTP %s falhou: ele não respondeu a tempo, e a mensagem não foi entregue.</translation>
    </message>
    <message id="228">
        <source>Handing the mail to the local mail transport %s: it may have taken the mail: %s. It was not sent again.</source>
        <translation>Entrega do e-mail ao transporte de correio local %s: ele pode ter aceitado o e-mail: %s. Ele não foi enviado de novo.</translation>
    </message>
    <message id="229">
        <source>Saved to %s</source>
        <translation>Salvo em %s</translation>
    </message>
    <message id="245">
        <source>The private temporary folder %s %s, so it is not used: this report keeps its files in a fresh private folder, %s</source>
        <translation>A pasta temporária privada %s %s, por isso não é usada: este relatório guarda seus arquivos em uma nova pasta privada, %s</translation>
    </message>
    <message id="246">
        <source>The template's receipt row (&lt;TR id="TRRow"&gt;) has no CR LF line end and three tabs before its &lt;/TR&gt;, so the receipt cell lands inside the row's markup; keep that line as in samples/template.htm</source>
        <translation>A linha de recibo do modelo (&lt;TR id="TRRow"&gt;) não tem fim de linha CR LF e três tabulações antes do seu &lt;/TR&gt;, então a célula do recibo fica dentro da marcação da linha; mantenha essa linha como em samples/template.htm</translation>
    </message>
    <message id="247">
        <source>The template passed is the name of a file, %s, not HTML: a template is passed as its text (the file's contents), never as its path</source>
        <translation>O modelo passado é o nome de um arquivo, %s, não HTML: um modelo é passado como texto (o conteúdo do arquivo), nunca como caminho</translation>
    </message>
    <message id="500">
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message id="501">
        <source>Select All</source>
        <translation>Selecionar tudo</translation>
    </message>
    <message id="502">
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message id="503">
        <source>Save...</source>
        <translation>Salvar...</translation>
    </message>
    <message id="504">
        <source>usage: tessarel COMMAND ...
  compose INCIDENT.json [-o OUT] [--utf8]   compose the report page
  show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]
       [--user NAME] [--authenticate] [--verbose]
                                            open the report window
  pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]
                                            save the report as PDF
  pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]
                                            one PDF per incident; - reads
                                            the incidents from stdin
  mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]
       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]
       --sender ADDR [--user NAME [--oauth2]] [--security MODE] [--quiet]
                                            send the report over SMTP
  mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]
       [--user NAME [--oauth2]] [--security MODE]
                                            check the SMTP server, send nothing
  export INCIDENT.json... -o CASE/ [--sign KEY] [--tsa URL] [--jobs N] [--quiet]
                                            write an evidence package (BagIt)
  verify CASE/ [--trust CA.pem]             check an evidence package
  --version                                 the tool's and the library's version
  (tessarel COMMAND --help: that command's options; tessarel mail --help: also
   the sign-in and TLS choices)
</source>
        <translation>uso: tessarel COMANDO ...
  compose INCIDENT.json [-o OUT] [--utf8]   compor a página do relatório
  show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]
       [--user NAME] [--authenticate] [--verbose]
                                            abrir a janela do relatório
  pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]
                                            salvar o relatório como PDF
  pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]
                                            um PDF por incidente; - lê
                                            os incidentes da stdin
  mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]
       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]
       --sender ADDR [--user NAME [--oauth2]] [--security MODE] [--quiet]
                                            enviar o relatório por SMTP
  mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]
       [--user NAME [--oauth2]] [--security MODE]
                                            verificar o servidor SMTP, sem enviar nada
  export INCIDENT.json... -o CASE/ [--sign KEY] [--tsa URL] [--jobs N] [--quiet]
                                            gravar um pacote de evidências (BagIt)
  verify CASE/ [--trust CA.pem]             verificar um pacote de evidências
  --version                                 a versão da ferramenta e da biblioteca
  (tessarel COMANDO --help: as opções desse comando; tessarel mail --help: também
   as escolhas de login e de TLS)
</translation>
    </message>
    <message id="505">
        <source>usage: tessarel compose INCIDENT.json [-o OUT] [--utf8]
  writes the report page to OUT, else to standard output: UTF-16LE without a
  byte-order mark, as the report file holds it, or UTF-8 with --utf8
  exit codes: 0 composed, 1 no receipt table in the template, 2 bad input
</source>
        <translation>uso: tessarel compose INCIDENT.json [-o OUT] [--utf8]
  grava a página do relatório em OUT, senão na saída padrão: UTF-16LE sem marca de
  ordem de bytes, como o arquivo do relatório a guarda, ou UTF-8 com --utf8
  códigos de saída: 0 composto, 1 sem tabela de recibo no modelo, 2 entrada inválida
</translation>
    </message>
    <message id="506">
        <source>usage: tessarel show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]
       [--user NAME] [--authenticate] [--verbose]
  opens the report window; with an SMTP option its "Email..." sends through that
  server, else its compose dialog asks for the SMTP settings
  the SMTP password is read from TESSAREL_SMTP_PASSWORD
  --verbose: the web engine's own messages too
</source>
        <translation>uso: tessarel show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]
       [--user NAME] [--authenticate] [--verbose]
  abre a janela do relatório; com uma opção SMTP, seu "E-mail..." envia por esse
  servidor, senão sua caixa de composição pede as configurações SMTP
  a senha SMTP é lida de TESSAREL_SMTP_PASSWORD
  --verbose: também as mensagens próprias do mecanismo web
</translation>
    </message>
    <message id="507">
        <source>usage: tessarel pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]
       [--allow-missing-frame]
       tessarel pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]
       [--verbose] [--allow-missing-frame]
  one PDF per incident in DIR with several incidents or -o ending in /: A.json
  becomes DIR/A.pdf; DIR/ is made when it does not exist (not its parent)
  with - as the only incident, the incidents' paths are read from standard input,
  one a line
  --timeout   the limit for loading the page and for writing the PDF, each
              (1 to 3600 seconds; default 60)
  --jobs      pages rendered at a time (1 to 64; default: the cores, at most 4)
  --quiet     no step lines and no progress bar; failures are still told
  --verbose   the web engine's own messages too
  --allow-missing-frame  write the PDF when the camera frame cannot be read,
              saying so on standard error (else that is bad input, exit 2)
  exit codes: 0 written, 1 no receipt table in the template, 2 bad input,
  3 not rendered or not written; several incidents: the highest of theirs
</source>
        <translation>uso: tessarel pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]
       [--allow-missing-frame]
       tessarel pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]
       [--verbose] [--allow-missing-frame]
  um PDF por incidente em DIR com vários incidentes ou com -o terminando em /: A.json
  vira DIR/A.pdf; DIR/ é criada quando não existe (não a pasta acima dela)
  com - como único incidente, os caminhos dos incidentes são lidos da entrada
  padrão, um por linha
  --timeout   o limite para carregar a página e para gravar o PDF, cada um
              (1 a 3600 segundos; padrão 60)
  --jobs      páginas renderizadas ao mesmo tempo (1 a 64; padrão: os núcleos, no máximo 4)
  --quiet     sem linhas de etapas e sem barra de progresso; as falhas continuam informadas
  --verbose   também as mensagens próprias do mecanismo web
  --allow-missing-frame  gravar o PDF quando o quadro da câmera não pode ser lido,
              informando isso na saída de erro (senão é entrada inválida, saída 2)
  códigos de saída: 0 gravado, 1 sem tabela de recibo no modelo, 2 entrada inválida,
  3 não renderizado ou não gravado; vários incidentes: o maior deles
</translation>
    </message>
    <message id="508">
        <source>usage: tessarel mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]
       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]
       --sender ADDR [--user NAME [--oauth2]] [--security auto|starttls|tls|none]
       [--quiet] [--allow-missing-frame]
       tessarel mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]
       [--user NAME [--oauth2]] [--security auto|starttls|tls|none]
  with --user the password is read from TESSAREL_SMTP_PASSWORD, else one line
  from standard input
  --oauth2    sign in with a bearer token (OAUTHBEARER or XOAUTH2) instead of a
              password: TESSAREL_SMTP_OAUTH2_TOKEN, else the first line printed by
              TESSAREL_SMTP_TOKEN_COMMAND, a program with arguments split like a
              shell would, run without one, for each send, within 30 s, e.g.
              TESSAREL_SMTP_TOKEN_COMMAND='/usr/bin/secret-tool lookup smtp-token ops'
  --security  instead of TESSAREL_SMTP_SECURITY, which defaults to auto;
              auto: TLS from the first byte on port 465, else STARTTLS when
              offered, demanded when a password or token goes out;
              starttls: STARTTLS demanded; tls: TLS from the first byte on any port;
              none: no TLS, and no password or token except to this machine
  --quiet     no step lines and no upload progress; failures are still told
  --allow-missing-frame  send the report when the camera frame cannot be read,
              saying so on standard error (else that is bad input, exit 2)
  --check     connect, greet, start TLS, sign in when --user is given, and quit:
              one line a step on standard error; nothing is sent. Takes the
              whole send line too: its addresses and incident file are checked
              as a send checks them, and the same connection is tried
  exit codes: 0 sent (checked), 1 no receipt table, 2 bad input, 3 server not
  reached, 4 no TLS, 5 sign-in failed, 6 recipient refused, 7 message refused,
  8 other failure
</source>
        <translation>uso: tessarel mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]
       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]
       --sender ADDR [--user NAME [--oauth2]] [--security auto|starttls|tls|none]
       [--quiet] [--allow-missing-frame]
       tessarel mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]
       [--user NAME [--oauth2]] [--security auto|starttls|tls|none]
  com --user a senha é lida de TESSAREL_SMTP_PASSWORD, senão uma linha da entrada
  padrão
  --oauth2    entrar com um token de portador (OAUTHBEARER ou XOAUTH2) em vez de uma
              senha: TESSAREL_SMTP_OAUTH2_TOKEN, senão a primeira linha impressa por
              TESSAREL_SMTP_TOKEN_COMMAND, um programa com argumentos separados como um
              shell faria, executado sem shell, a cada envio, em até 30 s, por exemplo
              TESSAREL_SMTP_TOKEN_COMMAND='/usr/bin/secret-tool lookup smtp-token ops'
  --security  em vez de TESSAREL_SMTP_SECURITY, cujo padrão é auto;
              auto: TLS desde o primeiro byte na porta 465, senão STARTTLS quando
              oferecido, exigido quando sai uma senha ou um token;
              starttls: STARTTLS exigido; tls: TLS desde o primeiro byte em qualquer porta;
              none: sem TLS, e sem senha nem token exceto para esta máquina
  --quiet     sem linhas de etapas e sem progresso do envio; as falhas continuam informadas
  --allow-missing-frame  enviar o relatório quando o quadro da câmera não pode ser lido,
              informando isso na saída de erro (senão é entrada inválida, saída 2)
  --check     conectar, saudar, iniciar TLS, entrar quando --user é dado, e sair: uma
              linha por etapa na saída de erro; nada é enviado. Aceita também a linha de
              envio inteira: seus endereços e o arquivo do incidente são verificados
              como num envio, e a mesma conexão é tentada
  códigos de saída: 0 enviado (verificado), 1 sem tabela de recibo, 2 entrada inválida,
  3 servidor não alcançado, 4 sem TLS, 5 falha no login, 6 destinatário recusado,
  7 mensagem recusada, 8 outra falha
</translation>
    </message>
    <message id="57344">
        <source>Incident Report</source>
        <translation>Relatório de incidente</translation>
    </message>
    <message id="61556">
        <source>Camera</source>
        <translation>Câmera</translation>
    </message>
    <message id="61565">
        <source>Site Number</source>
        <translation>Número da loja</translation>
    </message>
    <message id="61571">
        <source>Site Name</source>
        <translation>Nome da loja</translation>
    </message>
    <message id="61575">
        <source>Transaction</source>
        <translation>Transação</translation>
    </message>
    <message id="61638">
        <source>Incident Report</source>
        <translation>Relatório de incidente</translation>
    </message>
    <message id="61639">
        <source>Terminal</source>
        <translation>Terminal</translation>
    </message>
    <message id="61640">
        <source>Please enter the outgoing mail SMTP server to use when sending e-mail.</source>
        <translation>Digite o servidor SMTP de saída a ser usado para enviar e-mails.</translation>
    </message>
    <message id="61641">
        <source>Please enter the user name of the account to use when sending e-mail.</source>
        <translation>Digite o nome de usuário da conta a ser usada para enviar e-mails.</translation>
    </message>
    <message id="61642">
        <source>Please enter the e-mail address to send the incident report from.</source>
        <translation>Digite o endereço de e-mail do qual o relatório de incidente será enviado.</translation>
    </message>
    <message id="dlg332.caption">
        <source>E-mail Incident Report</source>
        <translation>Enviar relatório de incidente por e-mail</translation>
    </message>
    <message id="dlg332.1">
        <source>...</source>
        <translation>...</translation>
    </message>
    <message id="dlg332.3">
        <source>...</source>
        <translation>...</translation>
    </message>
    <message id="dlg332.6">
        <source>SMTP Settings</source>
        <translation>Configurações SMTP</translation>
    </message>
    <message id="dlg332.7">
        <source>Use the &amp;default SMTP server</source>
        <translation>Usar o servidor SMTP &amp;padrão</translation>
    </message>
    <message id="dlg332.8">
        <source>Use the &amp;following SMTP server:</source>
        <translation>Usar o &amp;seguinte servidor SMTP:</translation>
    </message>
    <message id="dlg332.11">
        <source>SMTP server requires outgoing aut&amp;hentication</source>
        <translation>O servidor SMTP requer aute&amp;nticação de saída</translation>
    </message>
    <message id="dlg332.14">
        <source>&amp;Send</source>
        <translation>&amp;Enviar</translation>
    </message>
    <message id="dlg332.15">
        <source>Cance&amp;l</source>
        <translation>Cance&amp;lar</translation>
    </message>
    <message id="dlg332.16">
        <source>&amp;To:</source>
        <translation>P&amp;ara:</translation>
    </message>
    <message id="dlg332.17">
        <source>&amp;Cc:</source>
        <translation>&amp;Cc:</translation>
    </message>
    <message id="dlg332.18">
        <source>Su&amp;bject:</source>
        <translation>Assun&amp;to:</translation>
    </message>
    <message id="dlg332.19">
        <source>&amp;Message:</source>
        <translation>&amp;Mensagem:</translation>
    </message>
    <message id="dlg332.20">
        <source>SMTP Se&amp;rver:</source>
        <translation>Se&amp;rvidor SMTP:</translation>
    </message>
    <message id="dlg332.21">
        <source>&amp;User Name:</source>
        <translation>Nome de &amp;usuário:</translation>
    </message>
    <message id="dlg332.22">
        <source>Pass&amp;word:</source>
        <translation>Sen&amp;ha:</translation>
    </message>
    <message id="dlg332.23">
        <source>Sender E-mail &amp;Address:</source>
        <translation>En&amp;dereço de e-mail do remetente:</translation>
    </message>
    <message id="dlg335.caption">
        <source>Incident Report</source>
        <translation>Relatório de incidente</translation>
    </message>
    <message id="dlg335.0">
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message id="dlg335.1">
        <source>Print Preview...</source>
        <translation>Visualizar impressão...</translation>
    </message>
    <message id="dlg335.2">
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message id="dlg335.3">
        <source>Save...</source>
        <translation>Salvar...</translation>
    </message>
    <message id="dlg335.4">
        <source>Email...</source>
        <translation>E-mail...</translation>
    </message>
    <message id="300">
        <source>Page %u of %u</source>
        <translation>Página %u de %u</translation>
    </message>
    <message id="301">
        <source>Printed %s</source>
        <translation>Impresso em %s</translation>
    </message>
    <message id="302">
        <source>%s: %s</source>
        <translation>%s: %s</translation>
    </message>
    <message id="303">
        <source>  |  </source>
        <translation>  |  </translation>
    </message>
    <message id="304">
        <source> – </source>
        <translation> – </translation>
    </message>
    <message id="305">
        <source> </source>
        <translation> </translation>
    </message>
    <message id="310">
        <source>Repeated hour</source>
        <translation>Hora repetida</translation>
    </message>
    <message id="311">
        <source>Skipped hour</source>
        <translation>Hora pulada</translation>
    </message>
    <message id="330">
        <source>Sent to the printer %s as job %d</source>
        <translation>Enviado à impressora %s como trabalho %d</translation>
    </message>
    <message id="331">
        <source>Not printed on %s: %s</source>
        <translation>Não impresso em %s: %s</translation>
    </message>
    <message id="332">
        <source>Printed to %s</source>
        <translation>Impresso em %s</translation>
    </message>
    <message id="333">
        <source>Not printed: %s</source>
        <translation>Não impresso: %s</translation>
    </message>
    <message id="334">
        <source>Print Preview</source>
        <translation>Visualizar impressão</translation>
    </message>
    <message id="335">
        <source>Page %d of %d</source>
        <translation>Página %d de %d</translation>
    </message>
    <message id="336">
        <source>&amp;Print...</source>
        <translation>&amp;Imprimir...</translation>
    </message>
    <message id="337">
        <source>&amp;Close</source>
        <translation>&amp;Fechar</translation>
    </message>
    <message id="338">
        <source>Fit &amp;width</source>
        <translation>Ajustar à &amp;largura</translation>
    </message>
    <message id="339">
        <source>Fit p&amp;age</source>
        <translation>Ajustar à pá&amp;gina</translation>
    </message>
    <message id="340">
        <source>Zoom &amp;in</source>
        <translation>&amp;Aumentar zoom</translation>
    </message>
    <message id="341">
        <source>Zoom &amp;out</source>
        <translation>&amp;Diminuir zoom</translation>
    </message>
    <message id="342">
        <source>Could not generate the print preview.</source>
        <translation>Não foi possível gerar a visualização de impressão.</translation>
    </message>
    <message id="350">
        <source>Saved the evidence package to %s, signed by %s</source>
        <translation>Pacote de evidências salvo em %s, assinado por %s</translation>
    </message>
    <message id="351">
        <source>Saved the evidence package to %s, unsigned (TESSAREL_SIGN_KEY names no signing key)</source>
        <translation>Pacote de evidências salvo em %s, sem assinatura (TESSAREL_SIGN_KEY não indica nenhuma chave de assinatura)</translation>
    </message>
    <message id="352">
        <source>Could not save the evidence package to %s: %s</source>
        <translation>Não foi possível salvar o pacote de evidências em %s: %s</translation>
    </message>
    <message id="400">
        <source>The camera frame could not be read: %s: %s</source>
        <translation>Não foi possível ler o quadro da câmera: %s: %s</translation>
    </message>
    <message id="401">
        <source>The logo could not be read: %s: %s</source>
        <translation>Não foi possível ler o logotipo: %s: %s</translation>
    </message>
    <message id="402">
        <source>Not a regular file</source>
        <translation>Não é um arquivo comum</translation>
    </message>
    <message id="403">
        <source>Larger than 256 MiB</source>
        <translation>Maior que 256 MiB</translation>
    </message>
    <message id="404">
        <source>The file is empty</source>
        <translation>O arquivo está vazio</translation>
    </message>
    <message id="405">
        <source>It could not be copied into the report's folder</source>
        <translation>Não foi possível copiá-lo para a pasta do relatório</translation>
    </message>
    <message id="406">
        <source>Print the report without its camera frame?</source>
        <translation>Imprimir o relatório sem o quadro da câmera?</translation>
    </message>
    <message id="407">
        <source>Save the report without its camera frame?</source>
        <translation>Salvar o relatório sem o quadro da câmera?</translation>
    </message>
    <message id="408">
        <source>Send the report without its camera frame?</source>
        <translation>Enviar o relatório sem o quadro da câmera?</translation>
    </message>
    <message id="409">
        <source>%s

The report does not show the camera frame, which is its evidence. %s</source>
        <translation>%s

O relatório não mostra o quadro da câmera, que é a sua prova. %s</translation>
    </message>
    <message id="450">
        <source>connecting to</source>
        <translation>A conexão com</translation>
    </message>
    <message id="451">
        <source>signing in to</source>
        <translation>O login no</translation>
    </message>
    <message id="452">
        <source>sending to</source>
        <translation>O envio ao</translation>
    </message>
    <message id="453">
        <source>What to do: check the server's name and port; if they are right, ask IT whether the server is running.</source>
        <translation>O que fazer: verifique o nome e a porta do servidor; se estiverem certos, pergunte à TI se o servidor está funcionando.</translation>
    </message>
    <message id="454">
        <source>What to do: check the user name and password; if they are right, ask IT about the account.</source>
        <translation>O que fazer: verifique o nome de usuário e a senha; se estiverem certos, pergunte à TI sobre a conta.</translation>
    </message>
    <message id="455">
        <source>What to do: ask IT about the server's encryption (STARTTLS).</source>
        <translation>O que fazer: pergunte à TI sobre a criptografia (STARTTLS) do servidor.</translation>
    </message>
    <message id="456">
        <source>What to do: check the addresses in To and Cc.</source>
        <translation>O que fazer: verifique os endereços em Para e Cc.</translation>
    </message>
    <message id="457">
        <source>What to do: check the sender's address; if it is right, ask IT whether the server takes mail from it.</source>
        <translation>O que fazer: verifique o endereço do remetente; se estiver certo, pergunte à TI se o servidor aceita e-mail dele.</translation>
    </message>
    <message id="458">
        <source>What to do: ask IT about the server; or save the report and attach it to a mail by hand.</source>
        <translation>O que fazer: pergunte à TI sobre o servidor; ou salve o relatório e anexe-o a um e-mail manualmente.</translation>
    </message>
    <message id="459">
        <source>What to do: ask the recipients whether it arrived before sending it again.</source>
        <translation>O que fazer: pergunte aos destinatários se ele chegou antes de enviá-lo de novo.</translation>
    </message>
    <message id="460">
        <source>What to do: ask IT about this machine's mail setup; or save the report and attach it to a mail by hand.</source>
        <translation>O que fazer: pergunte à TI sobre a configuração de e-mail desta máquina; ou salve o relatório e anexe-o a um e-mail manualmente.</translation>
    </message>
    <message id="461">
        <source>What to do: choose an SMTP server in the E-mail dialog, or ask IT to install a local mail transport (such as the msmtp-mta or postfix package).</source>
        <translation>O que fazer: escolha um servidor SMTP na caixa de diálogo de e-mail, ou peça à TI para instalar um transporte de correio local (como o pacote msmtp-mta ou postfix).</translation>
    </message>
    <message id="462">
        <source>no local mail transport is installed (no sendmail program was found)</source>
        <translation>nenhum transporte de correio local está instalado (nenhum programa sendmail foi encontrado)</translation>
    </message>
    <message id="463">
        <source>Nothing was sent.</source>
        <translation>Nada foi enviado.</translation>
    </message>
    <message id="464">
        <source>Sent to %s.</source>
        <translation>Enviado para %s.</translation>
    </message>
    <message id="465">
        <source>the local mail transport %s did not take the message</source>
        <translation>o transporte de correio local %s não aceitou a mensagem</translation>
    </message>
    <message id="466">
        <source>Choose To recipients</source>
        <translation>Escolher destinatários Para</translation>
    </message>
    <message id="467">
        <source>Choose Cc recipients</source>
        <translation>Escolher destinatários Cc</translation>
    </message>
    <message id="550">
        <source>%1 %2 (UTC%3)</source>
        <translation>%1 %2 (UTC%3)</translation>
    </message>
    <message id="551">
        <source>%1 (UTC%2)</source>
        <translation>%1 (UTC%2)</translation>
    </message>
    <message id="552">
        <source>%1 UTC</source>
        <translation>%1 UTC</translation>
    </message>
    <message id="553">
        <source>%1 or %2</source>
        <translation>%1 ou %2</translation>
    </message>
    <message id="554">
        <source>%1: %2, that is %3</source>
        <translation>%1: %2, ou seja, %3</translation>
    </message>
    <message id="555">
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message id="556">
        <source>%1 (no such time in %2)</source>
        <translation>%1 (esse horário não existe em %2)</translation>
    </message>
    <message id="557">
        <source>%1 %2 falls in the hour that repeats when the clocks go back in %3: it is %4 or %5, and the incident gives no UTC time to tell which.</source>
        <translation>%1 %2 cai na hora que se repete quando os relógios são atrasados em %3: é %4 ou %5, e o incidente não dá nenhum horário UTC para decidir.</translation>
    </message>
    <message id="558">
        <source>%1 %2 falls in the hour that repeats when the clocks go back in %3; the UTC time given makes it %4.</source>
        <translation>%1 %2 cai na hora que se repete quando os relógios são atrasados em %3; o horário UTC dado a torna %4.</translation>
    </message>
    <message id="559">
        <source>%1 %2 does not exist in %3: the clocks skip that hour when they go forward, so the clock that wrote it was not on the zone's time.</source>
        <translation>%1 %2 não existe em %3: os relógios pulam essa hora quando são adiantados, então o relógio que a escreveu não estava no horário do fuso.</translation>
    </message>
    <message id="560">
        <source>The till's time is %1 before the camera's.</source>
        <translation>O horário do caixa está %1 antes do da câmera.</translation>
    </message>
    <message id="561">
        <source>The till's time is %1 after the camera's.</source>
        <translation>O horário do caixa está %1 depois do da câmera.</translation>
    </message>
    <message id="562">
        <source>The till's time and the camera's are the same.</source>
        <translation>O horário do caixa e o da câmera são iguais.</translation>
    </message>
    <message id="563">
        <source>Time zone: %1</source>
        <translation>Fuso horário: %1</translation>
    </message>
    <message id="564">
        <source>The time zone %1 (%2) is not known on this machine; the times are read in %3.</source>
        <translation>O fuso horário %1 (%2) não é conhecido nesta máquina; os horários são lidos em %3.</translation>
    </message>
    <message id="565">
        <source>from the incident</source>
        <translation>do incidente</translation>
    </message>
    <message id="566">
        <source>from TESSAREL_TIME_ZONE</source>
        <translation>de TESSAREL_TIME_ZONE</translation>
    </message>
    <message id="567">
        <source>%1 h</source>
        <translation>%1 h</translation>
    </message>
    <message id="568">
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message id="569">
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message id="570">
        <source>%1 on the page, %2, is not the local time of the UTC time given, %3: the clock that wrote one of them, or the zone, is off.</source>
        <translation>%1 na página, %2, não é o horário local do horário UTC dado, %3: o relógio que escreveu um deles, ou o fuso, está errado.</translation>
    </message>
</context>
</TS>
