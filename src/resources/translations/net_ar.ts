<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>COnlineLookup</name>
    <message>
        <source>Google Translate</source>
        <translation>ترجمة جوجل</translation>
    </message>
    <message>
        <source>LibreTranslate</source>
        <translation>LibreTranslate</translation>
    </message>
    <message>
        <source>Waiting for Google Translate...</source>
        <translation>في انتظار ترجمة جوجل...</translation>
    </message>
    <message>
        <source>Waiting for LibreTranslate...</source>
        <translation>في انتظار LibreTranslate...</translation>
    </message>
    <message>
        <source>No answer from %1.</source>
        <translation>لا رد من %1.</translation>
    </message>
    <message>
        <source>No translation from %1: %2.</source>
        <translation>لا ترجمة من %1: %2.</translation>
    </message>
</context>
<context>
    <name>CTranslateTab</name>
    <message>
        <source>Dictionary gloss (offline)</source>
        <translation>شرح الكلمات من المعاجم (دون اتصال)</translation>
    </message>
    <message>
        <source>No word of the text is in the installed dictionaries.</source>
        <translation>لا توجد أي كلمة من النص في المعاجم المثبتة.</translation>
    </message>
    <message>
        <source>No translation from %1: %2.</source>
        <translation>لا ترجمة من %1: %2.</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>تلقائي</translation>
    </message>
    <message>
        <source>Automatic: Arabic into Chinese, Chinese into Arabic, any other language into Arabic</source>
        <translation>تلقائي: العربية إلى الصينية، والصينية إلى العربية، وأي لغة أخرى إلى العربية</translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>العربية</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>الصينية</translation>
    </message>
    <message>
        <source>English</source>
        <translation>الإنجليزية</translation>
    </message>
</context>
<context>
    <name>CSettingDialog</name>
    <message>
        <source>Online translation by</source>
        <translation>الترجمة عبر الإنترنت بواسطة</translation>
    </message>
    <message>
        <source>Google Translate</source>
        <translation>ترجمة جوجل</translation>
    </message>
    <message>
        <source>LibreTranslate</source>
        <translation>LibreTranslate</translation>
    </message>
    <message>
        <source>Translation services</source>
        <translation>خدمات الترجمة</translation>
    </message>
    <message>
        <source>LibreTranslate API key</source>
        <translation>مفتاح LibreTranslate</translation>
    </message>
    <message>
        <source>optional</source>
        <translation>اختياري</translation>
    </message>
</context>
<context>
    <name>QFeedbackDialog</name>
    <message>
        <source>Feedback</source>
        <translation>الملاحظات</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>اسم المستخدم</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>ملاحظاتك</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>إرسال</translation>
    </message>
    <message>
        <source>Please input the Username!</source>
        <translation>يُرجى كتابة اسم المستخدم.</translation>
    </message>
    <message>
        <source>Please input the feedback content!</source>
        <translation>يُرجى كتابة ملاحظاتك.</translation>
    </message>
    <message>
        <source>Submit Feedback is ok,Thanks for support!</source>
        <translation>أُرسلت ملاحظاتك، شكرًا على دعمك!</translation>
    </message>
    <message>
        <source>Submit Feedback Failed,Please Check the network!</source>
        <translation>تعذّر إرسال ملاحظاتك، يُرجى التحقق من الاتصال بالشبكة.</translation>
    </message>
</context>
<context>
    <name>QMessageTips</name>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
</context>
<context>
    <name>CHttpClient</name>
    <message>
        <source>no answer within %1 s</source>
        <translation>لا رد خلال %1 ث</translation>
    </message>
    <message>
        <source>no answer within %1 ms</source>
        <translation>لا رد خلال %1 مللي ثانية</translation>
    </message>
    <message>
        <source>the service failed (%1)</source>
        <translation>تعطلت الخدمة (%1)</translation>
    </message>
    <message>
        <source>the service refused the request (%1)</source>
        <translation>رفضت الخدمة الطلب (%1)</translation>
    </message>
    <message>
        <source>cannot reach %1</source>
        <translation>تعذر الوصول إلى %1</translation>
    </message>
    <message>
        <source>the request failed (%1)</source>
        <translation>فشل الطلب (%1)</translation>
    </message>
</context>
<context>
    <name>CTranslator</name>
    <message>
        <source>the service gave no translation</source>
        <translation>لم تقدم الخدمة أي ترجمة</translation>
    </message>
    <message>
        <source>the service said: %1</source>
        <translation>قالت الخدمة: %1</translation>
    </message>
    <message>
        <source>Dictionary gloss (offline)</source>
        <translation>شرح الكلمات من المعاجم (دون اتصال)</translation>
    </message>
</context>
<context>
    <name>CSyncData</name>
    <message>
        <source>the service gave no usable answer</source>
        <translation>لم تقدم الخدمة ردا صالحا</translation>
    </message>
    <message>
        <source>the list here could not be read</source>
        <translation>تعذرت قراءة القائمة هنا</translation>
    </message>
    <message>
        <source>the list here could not be saved</source>
        <translation>تعذر حفظ القائمة هنا</translation>
    </message>
</context>
<context>
    <name>CServerRefresh</name>
    <message>
        <source>This computer is not linked to the list on the service: nothing is synchronised.</source>
        <translation>هذا الحاسوب غير مرتبط بالقائمة على الخدمة: لا تتم المزامنة.</translation>
    </message>
    <message>
        <source>Your lists could not be read or saved here: nothing was synchronised.</source>
        <translation>تعذرت قراءة قوائمك أو حفظها هنا: لم تتم المزامنة.</translation>
    </message>
    <message>
        <source>The service has not answered for a while: your lists are synchronised once it does.</source>
        <translation>لم ترد الخدمة منذ مدة: ستتم مزامنة قوائمك عندما ترد.</translation>
    </message>
</context>
</TS>
