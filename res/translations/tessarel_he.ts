<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="he" sourcelanguage="en">
<context>
    <name>tessarel</name>
    <message id="132">
        <source>Description</source>
        <translation>תיאור</translation>
    </message>
    <message id="162">
        <source>Frame Time</source>
        <translation>שעת התמונה</translation>
    </message>
    <message id="163">
        <source>Transaction Time</source>
        <translation>שעת העסקה</translation>
    </message>
    <message id="164">
        <source>Image</source>
        <translation>תמונה</translation>
    </message>
    <message id="165">
        <source>NO IMAGE IS FOUND FOR THE CURRENT RECEIPT</source>
        <translation>לא נמצאה תמונה עבור הקבלה הנוכחית</translation>
    </message>
    <message id="166">
        <source>Incident Date</source>
        <translation>תאריך האירוע</translation>
    </message>
    <message id="167">
        <source>Receipt</source>
        <translation>קבלה</translation>
    </message>
    <message id="183">
        <source>The incident report has been successfully sent.</source>
        <translation>דוח האירוע נשלח בהצלחה.</translation>
    </message>
    <message id="184">
        <source>Could not send e-mail.
 %s</source>
        <translation>לא ניתן לשלוח את הדוא"ל.
 %s</translation>
    </message>
    <message id="185">
        <source>User canceled.</source>
        <translation>בוטל על ידי המשתמש.</translation>
    </message>
    <message id="186">
        <source>Could not connect to the Internet</source>
        <translation>לא ניתן להתחבר לאינטרנט</translation>
    </message>
    <message id="187">
        <source>Please setup your e-mail account and try again.</source>
        <translation>נא להגדיר את חשבון הדוא"ל ולנסות שוב.</translation>
    </message>
    <message id="188">
        <source>The mail transport could not send the message.</source>
        <translation>שירות העברת הדואר לא הצליח לשלוח את ההודעה.</translation>
    </message>
    <message id="189">
        <source>Could not send e-mail.</source>
        <translation>לא ניתן לשלוח את הדוא"ל.</translation>
    </message>
    <message id="190">
        <source>Please enter an e-mail address in the To field and try again.</source>
        <translation>נא להזין כתובת דוא"ל בשדה אל ולנסות שוב.</translation>
    </message>
    <message id="201">
        <source>The SMTP server %s refused %s: %s</source>
        <translation>שרת ה-SMTP‏ %s דחה את %s: %s</translation>
    </message>
    <message id="202">
        <source>Could not connect to the SMTP server %s: %s.</source>
        <translation>לא ניתן להתחבר לשרת ה-SMTP‏ %s: %s.</translation>
    </message>
    <message id="203">
        <source>Sending to the SMTP server %s failed: %s</source>
        <translation>השליחה לשרת ה-SMTP‏ %s נכשלה: %s</translation>
    </message>
    <message id="204">
        <source>The SMTP server %s does not offer encryption (STARTTLS); the password is sent only over an encrypted connection.</source>
        <translation>שרת ה-SMTP‏ %s אינו מציע הצפנה (STARTTLS); הסיסמה נשלחת רק בחיבור מוצפן.</translation>
    </message>
    <message id="205">
        <source>The SMTP server %s refused encryption (STARTTLS): %s; the password is sent only over an encrypted connection.</source>
        <translation>שרת ה-SMTP‏ %s דחה הצפנה (STARTTLS): %s; הסיסמה נשלחת רק בחיבור מוצפן.</translation>
    </message>
    <message id="206">
        <source>The SMTP server %s may have accepted the mail: %s. It was not sent again.</source>
        <translation>ייתכן ששרת ה-SMTP‏ %s קיבל את הדואר: %s. הוא לא נשלח שוב.</translation>
    </message>
    <message id="207">
        <source>The send was canceled before the message reached the SMTP server %s; nothing was sent.</source>
        <translation>השליחה בוטלה לפני שההודעה הגיעה לשרת ה-SMTP‏ %s; דבר לא נשלח.</translation>
    </message>
    <message id="208">
        <source>"%s" is neither an e-mail address nor a name in the address book; nothing was sent.</source>
        <translation>"%s" אינו כתובת דוא"ל ואינו שם בפנקס הכתובות; דבר לא נשלח.</translation>
    </message>
    <message id="209">
        <source>The local mail transport %s failed: %s.</source>
        <translation>שירות העברת הדואר המקומי %s נכשל: %s.</translation>
    </message>
    <message id="210">
        <source>%s
 Then the mail transport was tried: %s</source>
        <translation>%s
 לאחר מכן נוסה שירות העברת הדואר: %s</translation>
    </message>
    <message id="211">
        <source>The mail transport refused the message (error %u).</source>
        <translation>שירות העברת הדואר דחה את ההודעה (שגיאה %u).</translation>
    </message>
    <message id="212">
        <source>Sending the incident report to the SMTP server %s (%s)...</source>
        <translation>שולח את דוח האירוע לשרת ה-SMTP‏ %s (%s)...</translation>
    </message>
    <message id="213">
        <source>Handing the incident report to the local mail transport %s...</source>
        <translation>מעביר את דוח האירוע לשירות העברת הדואר המקומי %s...</translation>
    </message>
    <message id="214">
        <source>Cancel</source>
        <translation>ביטול</translation>
    </message>
    <message id="215">
        <source>Canceling the send to the SMTP server %s...</source>
        <translation>מבטל את השליחה לשרת ה-SMTP‏ %s...</translation>
    </message>
    <message id="216">
        <source>it did not confirm the message in time</source>
        <translation>הוא לא אישר את ההודעה בזמן</translation>
    </message>
    <message id="217">
        <source>the connection ended before it confirmed the message</source>
        <translation>החיבור הסתיים לפני שהוא אישר את ההודעה</translation>
    </message>
    <message id="218">
        <source>the send was canceled after the message had reached it</source>
        <translation>השליחה בוטלה לאחר שההודעה הגיעה אליו</translation>
    </message>
    <message id="219">
        <source>The connection to the SMTP server %s ended at step %s, before the message was handed over.</source>
        <translation>החיבור לשרת ה-SMTP‏ %s הסתיים בשלב %s, לפני שההודעה נמסרה.</translation>
    </message>
    <message id="220">
        <source>the session</source>
        <translation>ההפעלה</translation>
    </message>
    <message id="221">
        <source>the greeting of this machine (EHLO)</source>
        <translation>הברכה של מחשב זה (EHLO)</translation>
    </message>
    <message id="222">
        <source>encryption (STARTTLS)</source>
        <translation>ההצפנה (STARTTLS)</translation>
    </message>
    <message id="223">
        <source>the login</source>
        <translation>הכניסה</translation>
    </message>
    <message id="224">
        <source>the sender</source>
        <translation>השולח</translation>
    </message>
    <message id="225">
        <source>a recipient</source>
        <translation>נמען</translation>
    </message>
    <message id="226">
        <source>the message</source>
        <translation>ההודעה</translation>
    </message>
    <message id="227">
        <source>The SMTP server %s did not answer in time at step %s, before the message was handed over.</source>
        <translation>שרת ה-SMTP‏ %s לא ענה בזמן בשלב %s, לפני שההודעה נמסרה.</translation>
    </message>
    <message id="228">
        <source>The local mail transport %s may have taken the mail: %s. It was not sent again.</source>
        <translation>ייתכן ששירות העברת הדואר המקומי %s קיבל את הדואר: %s. הוא לא נשלח שוב.</translation>
    </message>
    <message id="229">
        <source>Saved to %s</source>
        <translation>נשמר ב-%s</translation>
    </message>
    <message id="245">
        <source>The private temporary folder %s %s, so it is not used: this report keeps its files in a fresh private folder, %s</source>
        <translation>התיקייה הזמנית הפרטית %s %s, ולכן אין בה שימוש: דוח זה שומר את קבציו בתיקייה פרטית חדשה, %s</translation>
    </message>
    <message id="246">
        <source>The template's receipt row (&lt;TR id="TRRow"&gt;) has no CR LF line end and three tabs before its &lt;/TR&gt;, so the receipt cell lands inside the row's markup; keep that line as in samples/template.htm</source>
        <translation>שורת הקבלה של התבנית (&lt;TR id="TRRow"&gt;) אינה מסתיימת ב-CR LF ושלושה טאבים לפני ה-&lt;/TR&gt; שלה, ולכן תא הקבלה נופל בתוך הסימון של השורה; יש להשאיר שורה זו כמו ב-samples/template.htm</translation>
    </message>
    <message id="247">
        <source>The template passed is the name of a file, %s, not HTML: a template is passed as its text (the file's contents), never as its path</source>
        <translation>התבנית שהועברה היא שם של קובץ, %s, ולא HTML: תבנית מועברת כטקסט שלה (תוכן הקובץ), ולעולם לא כנתיב שלה</translation>
    </message>
    <message id="500">
        <source>Copy</source>
        <translation>העתקה</translation>
    </message>
    <message id="501">
        <source>Select All</source>
        <translation>בחירת הכול</translation>
    </message>
    <message id="502">
        <source>Print</source>
        <translation>הדפסה</translation>
    </message>
    <message id="503">
        <source>Save...</source>
        <translation>שמירה...</translation>
    </message>
    <message id="57344">
        <source>Incident Report</source>
        <translation>דוח אירוע</translation>
    </message>
    <message id="61556">
        <source>Camera</source>
        <translation>מצלמה</translation>
    </message>
    <message id="61565">
        <source>Site Number</source>
        <translation>מספר סניף</translation>
    </message>
    <message id="61571">
        <source>Site Name</source>
        <translation>שם הסניף</translation>
    </message>
    <message id="61575">
        <source>Transaction</source>
        <translation>עסקה</translation>
    </message>
    <message id="61638">
        <source>Incident Report</source>
        <translation>דוח אירוע</translation>
    </message>
    <message id="61639">
        <source>Terminal</source>
        <translation>קופה</translation>
    </message>
    <message id="61640">
        <source>Please enter the outgoing mail SMTP server to use when sending e-mail.</source>
        <translation>נא להזין את שרת ה-SMTP לדואר יוצא שישמש לשליחת דוא"ל.</translation>
    </message>
    <message id="61641">
        <source>Please enter the user name of the account to use when sending e-mail.</source>
        <translation>נא להזין את שם המשתמש של החשבון שישמש לשליחת דוא"ל.</translation>
    </message>
    <message id="61642">
        <source>Please enter the e-mail address to send the incident report from.</source>
        <translation>נא להזין את כתובת הדוא"ל שממנה יישלח דוח האירוע.</translation>
    </message>
    <message id="dlg332.caption">
        <source>E-mail Incident Report</source>
        <translation>שליחת דוח האירוע בדוא"ל</translation>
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
        <translation>הגדרות SMTP</translation>
    </message>
    <message id="dlg332.7">
        <source>Use the default SMTP server</source>
        <translation>שימוש בשרת ה-SMTP ברירת המחדל</translation>
    </message>
    <message id="dlg332.8">
        <source>Use the following SMTP server:</source>
        <translation>שימוש בשרת ה-SMTP הבא:</translation>
    </message>
    <message id="dlg332.11">
        <source>SMTP server requires outgoing authentication</source>
        <translation>שרת ה-SMTP דורש אימות לדואר יוצא</translation>
    </message>
    <message id="dlg332.14">
        <source>Send</source>
        <translation>שליחה</translation>
    </message>
    <message id="dlg332.15">
        <source>Cancel</source>
        <translation>ביטול</translation>
    </message>
    <message id="dlg332.16">
        <source>To:</source>
        <translation>אל:</translation>
    </message>
    <message id="dlg332.17">
        <source>Cc:</source>
        <translation>עותק:</translation>
    </message>
    <message id="dlg332.18">
        <source>Subject:</source>
        <translation>נושא:</translation>
    </message>
    <message id="dlg332.19">
        <source>Content:</source>
        <translation>תוכן:</translation>
    </message>
    <message id="dlg332.20">
        <source>SMTP Server:</source>
        <translation>שרת SMTP:</translation>
    </message>
    <message id="dlg332.21">
        <source>User Name:</source>
        <translation>שם משתמש:</translation>
    </message>
    <message id="dlg332.22">
        <source>Password:</source>
        <translation>סיסמה:</translation>
    </message>
    <message id="dlg332.23">
        <source>Sender E-mail Address:</source>
        <translation>כתובת הדוא"ל של השולח:</translation>
    </message>
    <message id="dlg335.caption">
        <source>Incident Report</source>
        <translation>דוח אירוע</translation>
    </message>
    <message id="dlg335.0">
        <source>Close</source>
        <translation>סגירה</translation>
    </message>
    <message id="dlg335.1">
        <source>Print Preview...</source>
        <translation>תצוגה לפני הדפסה...</translation>
    </message>
    <message id="dlg335.2">
        <source>Print</source>
        <translation>הדפסה</translation>
    </message>
    <message id="dlg335.3">
        <source>Save...</source>
        <translation>שמירה...</translation>
    </message>
    <message id="dlg335.4">
        <source>Email...</source>
        <translation>דוא"ל...</translation>
    </message>
</context>
</TS>
